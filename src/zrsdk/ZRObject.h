#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

class ZRObject;

// One property of an engine record as a property walk sees it: a plain value (text, number,
// boolean, array or dictionary; null when the property has no value) or another record.
struct ZRProperty {
    std::string name;
    nlohmann::json value;
    std::shared_ptr<const ZRObject> object;
};

// Base of the engine's records. Each class lists the properties it declares, in declaration
// order, so that a caller can turn any record into a dictionary by name. A record belongs to
// one thread at a time: the engine hands out fresh records and never changes one it gave away.
class ZRObject {
public:
    virtual ~ZRObject() = default;
    virtual std::vector<ZRProperty> properties() const = 0;
};
