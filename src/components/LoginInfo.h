/*
 * Holds the account's identity, contact details, server addresses and SIP credentials as plain
 * members with a getter and a setter each. The setters only change the object in memory; they
 * check nothing and save nothing. Generic code reaches the same members through modelClass(),
 * whose field table names them for the database and for server dictionaries, so a new member needs
 * an entry there as well.
 */
#pragma once

#include "components/BaseModel.h"
#include "components/TerminalProfile.h"

#include <cstdint>
#include <memory>
#include <string>

// The record of the signed-in account: the one row of the system database.
class LoginInfo : public Model<LoginInfo> {
public:
    // Gives the same object on every call; ModelClass::owns relies on that identity to tell
    // whether a model belongs to the class.
    static const ModelClass& modelClass();

    // Like the other text getters it returns a reference into the record, which the matching
    // setter overwrites. Copy the text if it must outlive a change or the record itself.
    const std::string& imageURL() const { return imageURL_; }
    // Text setters take their argument by value and move it in, so a caller that passes a
    // temporary or a moved string pays for no copy.
    void setImageURL(std::string value) { imageURL_ = std::move(value); }
    int64_t accountId() const { return accountId_; }
    // This is the table's key. A value of 0 counts as no key, and the statement from
    // getInsertDataSQL then leaves the column out.
    void setAccountId(int64_t value) { accountId_ = value; }
    int64_t company() const { return company_; }
    void setCompany(int64_t value) { company_ = value; }
    bool systemmanager() const { return systemmanager_; }
    void setSystemmanager(bool value) { systemmanager_ = value; }
    bool isLogined() const { return isLogined_; }
    // Booleans are stored as the integers 1 and 0.
    void setIsLogined(bool value) { isLogined_ = value; }
    bool isUsePort() const { return isUsePort_; }
    void setIsUsePort(bool value) { isUsePort_ = value; }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& displayName() const { return displayName_; }
    void setDisplayName(std::string value) { displayName_ = std::move(value); }
    const std::string& email() const { return email_; }
    void setEmail(std::string value) { email_ = std::move(value); }
    const std::string& telephone() const { return telephone_; }
    void setTelephone(std::string value) { telephone_ = std::move(value); }
    const std::string& cellphone() const { return cellphone_; }
    void setCellphone(std::string value) { cellphone_ = std::move(value); }
    // One of the four secret fields, with password, tempToken and sipPassword: the getter gives
    // the real text, while the column text made by storedText is empty.
    const std::string& token() const { return token_; }
    void setToken(std::string value) { token_ = std::move(value); }
    const std::string& server() const { return server_; }
    void setServer(std::string value) { server_ = std::move(value); }
    const std::string& sipServerAddress() const { return sipServerAddress_; }
    void setSipServerAddress(std::string value) { sipServerAddress_ = std::move(value); }
    const std::string& account() const { return account_; }
    void setAccount(std::string value) { account_ = std::move(value); }
    const std::string& password() const { return password_; }
    void setPassword(std::string value) { password_ = std::move(value); }
    const std::string& tempToken() const { return tempToken_; }
    void setTempToken(std::string value) { tempToken_ = std::move(value); }
    const std::string& callNumber() const { return callNumber_; }
    void setCallNumber(std::string value) { callNumber_ = std::move(value); }
    const std::string& vmr() const { return vmr_; }
    void setVmr(std::string value) { vmr_ = std::move(value); }
    const std::string& sipUserName() const { return sipUserName_; }
    void setSipUserName(std::string value) { sipUserName_ = std::move(value); }
    const std::string& sipAuthName() const { return sipAuthName_; }
    void setSipAuthName(std::string value) { sipAuthName_ = std::move(value); }
    const std::string& sipPassword() const { return sipPassword_; }
    void setSipPassword(std::string value) { sipPassword_ = std::move(value); }
    // A text despite its name, so test its content; the column rules for booleans do not apply to
    // it.
    const std::string& passwordModifiedByUser() const { return passwordModifiedByUser_; }
    void setPasswordModifiedByUser(std::string value) { passwordModifiedByUser_ = std::move(value); }
    // Null until a profile has been set, so check before use. The profile is shared, not copied: a
    // change made through this pointer is seen by every other holder.
    const std::shared_ptr<TerminalProfile>& terminalProfile() const { return terminalProfile_; }
    void setTerminalProfile(std::shared_ptr<TerminalProfile> value) { terminalProfile_ = std::move(value); }
    const std::string& appServerType() const { return appServerType_; }
    void setAppServerType(std::string value) { appServerType_ = std::move(value); }
    const std::string& urlSuffixForPC() const { return urlSuffixForPC_; }
    void setUrlSuffixForPC(std::string value) { urlSuffixForPC_ = std::move(value); }
    const std::string& urlSuffixForMobile() const { return urlSuffixForMobile_; }
    void setUrlSuffixForMobile(std::string value) { urlSuffixForMobile_ = std::move(value); }
    const std::string& qos_DSCP() const { return qos_DSCP_; }
    void setQos_DSCP(std::string value) { qos_DSCP_ = std::move(value); }

private:
    // The order here is free, since the columns follow the field table in modelClass().
    std::string imageURL_;
    // Starts at 0, which means that the record has no key yet.
    int64_t accountId_ = 0;
    int64_t company_ = 0;
    bool systemmanager_ = false;
    bool isLogined_ = false;
    bool isUsePort_ = false;
    std::string name_;
    std::string displayName_;
    std::string email_;
    std::string telephone_;
    std::string cellphone_;
    std::string token_;
    std::string server_;
    std::string sipServerAddress_;
    std::string account_;
    std::string password_;
    std::string tempToken_;
    std::string callNumber_;
    std::string vmr_;
    std::string sipUserName_;
    std::string sipAuthName_;
    std::string sipPassword_;
    std::string passwordModifiedByUser_;
    std::shared_ptr<TerminalProfile> terminalProfile_;
    std::string appServerType_;
    std::string urlSuffixForPC_;
    std::string urlSuffixForMobile_;
    std::string qos_DSCP_;
};
