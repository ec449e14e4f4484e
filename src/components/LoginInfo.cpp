/*
 * Declares how the account record maps to its table, to server dictionaries and to the keychain,
 * by pairing each field name with a member. ModelClass turns this list into columns in the same
 * order, so a member left out here is neither stored nor filled from a server answer.
 */
#include "components/LoginInfo.h"

const ModelClass& LoginInfo::modelClass()
{
    // Built on the first call and kept for the life of the program, since ModelClass compares
    // class objects by address. As accountId is the key, a server dictionary fills it from "id",
    // not "accountId". The secretField entries get a column too, but storedText leaves it empty.
    static const ModelClass cls(ModelDescription("LoginInfo").key("accountId").systemDB(),
        {
            field("imageURL", &LoginInfo::imageURL_),
            field("accountId", &LoginInfo::accountId_),
            field("company", &LoginInfo::company_),
            field("systemmanager", &LoginInfo::systemmanager_),
            field("isLogined", &LoginInfo::isLogined_),
            field("isUsePort", &LoginInfo::isUsePort_),
            field("name", &LoginInfo::name_),
            field("displayName", &LoginInfo::displayName_),
            field("email", &LoginInfo::email_),
            field("telephone", &LoginInfo::telephone_),
            field("cellphone", &LoginInfo::cellphone_),
            secretField("token", &LoginInfo::token_),
            field("server", &LoginInfo::server_),
            field("sipServerAddress", &LoginInfo::sipServerAddress_),
            field("account", &LoginInfo::account_),
            secretField("password", &LoginInfo::password_),
            secretField("tempToken", &LoginInfo::tempToken_),
            field("callNumber", &LoginInfo::callNumber_),
            field("vmr", &LoginInfo::vmr_),
            field("sipUserName", &LoginInfo::sipUserName_),
            field("sipAuthName", &LoginInfo::sipAuthName_),
            secretField("sipPassword", &LoginInfo::sipPassword_),
            field("passwordModifiedByUser", &LoginInfo::passwordModifiedByUser_),
            field("terminalProfile", &LoginInfo::terminalProfile_),
            field("appServerType", &LoginInfo::appServerType_),
            field("urlSuffixForPC", &LoginInfo::urlSuffixForPC_),
            field("urlSuffixForMobile", &LoginInfo::urlSuffixForMobile_),
            field("qos_DSCP", &LoginInfo::qos_DSCP_),
        },
        &make<LoginInfo>);
    return cls;
}
