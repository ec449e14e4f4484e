/*
 * Describes how an invited user is stored, with two fields marked secret, and gives the letter
 * that user sorts under. DBManager uses the description to keep the secret texts in the keychain.
 */
#include "components/ConfUser.h"

#include "components/IndexLetter.h"

namespace {
// Invitees are read, replaced and deleted by meeting.
void indexConfId(Column& column)
{
    if (column.name == "confId")
        column.attributes.indexed = true;
}
} // namespace

const ModelClass& ConfUser::modelClass()
{
    // No listed field is called confUserId, so the table has no key column. DBManager then names
    // the keychain items of a row by its rowid, which must survive when the table is rebuilt.
    static const ModelClass cls(ModelDescription("ConfUser").key("confUserId").attributes(indexConfId),
        {
            field("imageURL", &ConfUser::imageURL_),
            field("userId", &ConfUser::userId_),
            field("confId", &ConfUser::confId_),
            field("name", &ConfUser::name_),
            field("displayName", &ConfUser::displayName_),
            field("email", &ConfUser::email_),
            field("telephone", &ConfUser::telephone_),
            field("cellphone", &ConfUser::cellphone_),
            field("orgId", &ConfUser::orgId_),
            field("orgName", &ConfUser::orgName_),
            field("departmentId", &ConfUser::departmentId_),
            field("depName", &ConfUser::depName_),
            field("sipUserName", &ConfUser::sipUserName_),
            field("sipAuthName", &ConfUser::sipAuthName_),
            secretField("sipPassword", &ConfUser::sipPassword_),
            secretField("password", &ConfUser::password_),
            field("vmr", &ConfUser::vmr_),
            field("thisUserInContacts", &ConfUser::thisUserInContacts_),
        },
        &make<ConfUser>);
    return cls;
}

std::string ConfUser::getFirLetter() const
{
    // The display name decides when there is one; otherwise the name does.
    const std::string key = IndexLetter::sectionKey(displayName_.empty() ? name_ : displayName_);
    // "#" comes before "A" in byte order and "~" after "Z", so the change moves names without a
    // letter to the end.
    return key == "#" ? "~" : key;
}

std::string ConfUser::lowerStr(const std::optional<std::string>& text) { return IndexLetter::lowerStr(text); }
