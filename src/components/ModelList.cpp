/*
 * Turns a JSON array into an ordered list of raw values and back, with records written out by
 * their own class; input that is no array gives an empty list.
 */
#include "components/ModelList.h"

#include "components/BaseModel.h"

ModelList ModelList::fromJson(const nlohmann::json& array)
{
    ModelList list;
    if (!array.is_array())
        return list;
    for (const auto& element : array)
        list.items_.emplace_back(element);
    return list;
}

std::vector<nlohmann::json> ModelList::dictionaries() const
{
    std::vector<nlohmann::json> out;
    for (const auto& item : items_)
        if (auto* value = std::get_if<nlohmann::json>(&item))
            out.push_back(*value);
    return out;
}

nlohmann::json ModelList::toJson() const
{
    auto out = nlohmann::json::array();
    for (const auto& item : items_) {
        // Each item gives exactly one element, so positions survive: a null record pointer becomes
        // a JSON null and is not dropped.
        if (auto* value = std::get_if<nlohmann::json>(&item))
            out.push_back(*value);
        else if (const auto& record = std::get<std::shared_ptr<BaseModel>>(item))
            out.push_back(record->classInfo().getDictionaryForModel(*record));
        else
            out.push_back(nullptr);
    }
    return out;
}
