#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One of the user's groups with its member contacts.
class Group : public Model<Group> {
public:
    static const ModelClass& modelClass();

    int64_t groupId() const { return groupId_; }
    void setGroupId(int64_t value) { groupId_ = value; }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const ModelList& contacts() const { return contacts_; }
    void setContacts(ModelList value) { contacts_ = std::move(value); }
    int64_t ownerId() const { return ownerId_; }
    void setOwnerId(int64_t value) { ownerId_ = value; }

    // Index letter of the name, always upper case.
    std::string getFirLetter() const;
    // The text lower-cased by the current locale; "#" for none.
    static std::string lowerStr(const std::optional<std::string>& text);

private:
    int64_t groupId_ = 0;
    std::string name_;
    ModelList contacts_;
    int64_t ownerId_ = 0;
};
