/*
 * A plain value holder whose setters store their argument unchecked. Its members are also listed
 * by name in modelClass(), so renaming or adding one means touching that table too.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// A participant record that nothing creates or reads.
class Participant : public Model<Participant> {
public:
    static const ModelClass& modelClass();

    int64_t epId() const { return epId_; }
    void setEpId(int64_t value) { epId_ = value; }
    // Refers to the stored string, so the result is valid only while the participant lives and
    // changes with setName().
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& ip() const { return ip_; }
    void setIp(std::string value) { ip_ = std::move(value); }
    const std::string& type() const { return type_; }
    void setType(std::string value) { type_ = std::move(value); }
    bool available() const { return available_; }
    void setAvailable(bool value) { available_ = value; }
    int64_t unitId() const { return unitId_; }
    void setUnitId(int64_t value) { unitId_ = value; }
    int64_t confId() const { return confId_; }
    void setConfId(int64_t value) { confId_ = value; }

private:
    int64_t epId_ = 0;
    std::string name_;
    std::string ip_;
    std::string type_;
    // False until set, which cannot be told apart from an explicit false.
    bool available_ = false;
    int64_t unitId_ = 0;
    int64_t confId_ = 0;
};
