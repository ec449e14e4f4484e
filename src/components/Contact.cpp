/*
 * Describes the table of personal contacts and finds the letters a contact is listed under. The
 * letter methods use the name alone and leave the rules to IndexLetter.
 */
#include "components/Contact.h"

#include "components/IndexLetter.h"

const ModelClass& Contact::modelClass()
{
    // contactId is among the fields, so it is a real key column and saving a known contactId
    // replaces its row. ConfContact differs here: its declared key is not a field.
    static const ModelClass cls(ModelDescription("Contact").key("contactId"),
        {
            field("imageURL", &Contact::imageURL_),
            field("contactId", &Contact::contactId_),
            field("company", &Contact::company_),
            field("systemManager", &Contact::systemManager_),
            field("name", &Contact::name_),
            field("userId", &Contact::userId_),
            field("userName", &Contact::userName_),
            field("orgName", &Contact::orgName_),
            field("callNumber", &Contact::callNumber_),
            field("email", &Contact::email_),
            field("telephone", &Contact::telephone_),
            field("cellphone", &Contact::cellphone_),
            field("status", &Contact::status_),
            field("isGroupOwner", &Contact::isGroupOwner_),
        },
        &make<Contact>);
    return cls;
}

std::string Contact::getFirLetter() const { return IndexLetter::sortLetter(name_); }

std::string Contact::getFirLetterKey() const { return IndexLetter::sectionKey(name_); }

std::string Contact::lowerStr(const std::optional<std::string>& text) { return IndexLetter::lowerStr(text); }
