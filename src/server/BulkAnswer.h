#pragma once

#include "components/ModelReader.h"
#include "server/CloudManager.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A GET whose successful answer is read straight from its bytes: a list goes element by
// element to `element`, any other answer comes back decoded in the reply, as from
// CloudManager::send. A malformed answer is no usable reply (status 0), as it is for send;
// `element` may then have seen the elements before the fault, so callers keep nothing of
// what it read until the reply has succeeded.
class BulkAnswer {
public:
    static BulkAnswer get(const std::string& url, const std::function<void(ModelReader::Value)>& element);
    // Reads the list's dictionaries as models of M (elements that are no dictionary left out).
    template <class M>
    static BulkAnswer get(const std::string& url, std::vector<std::shared_ptr<M>>& models)
    {
        const ModelReader reader(M::modelClass());
        return get(url, [&](ModelReader::Value value) {
            if (auto model = reader.read<M>(value))
                models.push_back(std::move(model));
        });
    }

    CloudManager::Reply reply; // a list leaves the body null
    bool isList = false; // the answer was a list, read through element
    size_t size = 0; // the list's elements
};
