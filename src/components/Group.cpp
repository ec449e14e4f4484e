/*
 * Describes Group to the model framework and passes its text helpers on to IndexLetter.
 */
#include "components/Group.h"

#include "components/IndexLetter.h"

// Built once and shared; "groupId" is the key, and each listed name is bound to its member.
const ModelClass& Group::modelClass()
{
    static const ModelClass cls(ModelDescription("Group").key("groupId"),
        {
            field("groupId", &Group::groupId_),
            field("name", &Group::name_),
            field("contacts", &Group::contacts_),
            field("ownerId", &Group::ownerId_),
        },
        &make<Group>);
    return cls;
}

std::string Group::getFirLetter() const { return IndexLetter::upperLetter(name_); }

std::string Group::lowerStr(const std::optional<std::string>& text) { return IndexLetter::lowerStr(text); }
