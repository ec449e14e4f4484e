/*
 * Describes the user record to the model layer and derives its sorting texts. The description ties
 * each stored name to the member that holds it, and the letter helpers choose a name and leave the
 * rest to IndexLetter.
 */
#include "components/User.h"

#include "components/IndexLetter.h"

const ModelClass& User::modelClass()
{
    // Built once, on the first call, and then shared by reference. The key has to be one of the
    // names listed below it.
    static const ModelClass cls(ModelDescription("User").key("userId"),
        {
            field("imageURL", &User::imageURL_),
            field("userId", &User::userId_),
            field("company", &User::company_),
            field("systemManager", &User::systemManager_),
            field("name", &User::name_),
            field("displayName", &User::displayName_),
            field("email", &User::email_),
            field("telephone", &User::telephone_),
            field("cellphone", &User::cellphone_),
            field("orgId", &User::orgId_),
            field("orgName", &User::orgName_),
            field("departmentId", &User::departmentId_),
            field("depName", &User::depName_),
            field("sipUserName", &User::sipUserName_),
            field("sipAuthName", &User::sipAuthName_),
            secretField("sipPassword", &User::sipPassword_),
            secretField("password", &User::password_),
            field("vmr", &User::vmr_),
            field("thisUserInContacts", &User::thisUserInContacts_),
        },
        &make<User>);
    return cls;
}

// An empty display name counts as missing, so name_ is used; getFirLetterKey makes the same
// choice, which keeps a user's sort letter and section drawn from the same text.
std::string User::getFirLetter() const { return IndexLetter::sortLetter(displayName_.empty() ? name_ : displayName_); }

std::string User::getFirLetterKey() const { return IndexLetter::sectionKey(displayName_.empty() ? name_ : displayName_); }

std::string User::lowerStr(const std::optional<std::string>& text) { return IndexLetter::lowerStr(text); }
