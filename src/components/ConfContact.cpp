/*
 * Describes how an invited contact is stored and finds the letters it is listed under. The
 * description takes indexConfId as its hook for column attributes, and the letter methods pass the
 * name to IndexLetter.
 */
#include "components/ConfContact.h"

#include "components/IndexLetter.h"

namespace {
// Invitees are read, replaced and deleted by meeting.
void indexConfId(Column& column)
{
    if (column.name == "confId")
        column.attributes.indexed = true;
}
} // namespace

const ModelClass& ConfContact::modelClass()
{
    // Built on the first call and kept at one address for the life of the process, which DBManager
    // needs because it holds pointers to model classes.
    static const ModelClass cls(ModelDescription("ConfContact").key("confContactId").attributes(indexConfId),
        {
            field("imageURL", &ConfContact::imageURL_),
            field("contactId", &ConfContact::contactId_),
            field("confId", &ConfContact::confId_),
            field("name", &ConfContact::name_),
            field("userId", &ConfContact::userId_),
            field("userName", &ConfContact::userName_),
            field("callNumber", &ConfContact::callNumber_),
            field("email", &ConfContact::email_),
            field("telephone", &ConfContact::telephone_),
            field("cellphone", &ConfContact::cellphone_),
            field("status", &ConfContact::status_),
        },
        &make<ConfContact>);
    return cls;
}

// The letter comes from name_ alone; an empty name does not fall back to userName_.
std::string ConfContact::getFirLetter() const { return IndexLetter::sortLetter(name_); }

std::string ConfContact::getFirLetterKey() const { return IndexLetter::sectionKey(name_); }

std::string ConfContact::lowerStr(const std::optional<std::string>& text) { return IndexLetter::lowerStr(text); }
