#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <variant>
#include <vector>

class BaseModel;

// A list field of a transient model: what the server sent (its dictionaries, kept as they
// came) or records chosen on the screens, in one order.
class ModelList {
public:
    using Item = std::variant<nlohmann::json, std::shared_ptr<BaseModel>>;

    ModelList() = default;
    // The elements of a JSON array, each kept as it came.
    static ModelList fromJson(const nlohmann::json& array);
    template <class M>
    static ModelList of(const std::vector<std::shared_ptr<M>>& records)
    {
        ModelList list;
        for (const auto& record : records)
            list.items_.emplace_back(std::shared_ptr<BaseModel>(record));
        return list;
    }

    const std::vector<Item>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void append(Item item) { items_.push_back(std::move(item)); }

    // The records of class M in the list, in order (dictionaries and other records left out).
    template <class M>
    std::vector<std::shared_ptr<M>> models() const
    {
        std::vector<std::shared_ptr<M>> out;
        for (const auto& item : items_) {
            if (auto* record = std::get_if<std::shared_ptr<BaseModel>>(&item))
                if (auto typed = std::dynamic_pointer_cast<M>(*record))
                    out.push_back(std::move(typed));
        }
        return out;
    }
    // The server's dictionaries in the list, in order.
    std::vector<nlohmann::json> dictionaries() const;

    // The whole list as JSON, records as their dictionaries.
    nlohmann::json toJson() const;

private:
    std::vector<Item> items_;
};
