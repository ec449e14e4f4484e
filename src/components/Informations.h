/*
 * Carries two strings that its model description exposes by name. A further stored member needs
 * its own entry in that description, as the list there is written by hand.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// A settings item: a name and its text value.
class Informations : public Model<Informations> {
public:
    static const ModelClass& modelClass();

    const std::string& itemName() const { return itemName_; }
    void setItemName(std::string value) { itemName_ = std::move(value); }
    const std::string& itemValue() const { return itemValue_; }
    void setItemValue(std::string value) { itemValue_ = std::move(value); }

private:
    std::string itemName_;
    std::string itemValue_;
};
