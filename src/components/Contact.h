/*
 * Holds one personal contact as stored in the per-account file, and answers which letter it sorts
 * and groups under. modelClass() binds the private members to columns, and DBManager fills them
 * through it when it loads a row. The letters are worked out from the current name at each call,
 * so they follow setName without a refresh.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One of the account's personal contacts, pointing at a directory user.
class Contact : public Model<Contact> {
public:
    static const ModelClass& modelClass();

    const std::string& imageURL() const { return imageURL_; }
    void setImageURL(std::string value) { imageURL_ = std::move(value); }
    // Identifies the contact entry and is the key of its table. userId is a separate value, and
    // nothing in this class keeps two contacts from holding the same one.
    int64_t contactId() const { return contactId_; }
    void setContactId(int64_t value) { contactId_ = value; }
    int64_t company() const { return company_; }
    void setCompany(int64_t value) { company_ = value; }
    bool systemManager() const { return systemManager_; }
    void setSystemManager(bool value) { systemManager_ = value; }
    // The source of both letters, so changing it can move the contact to another section of a
    // sorted list.
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    int64_t userId() const { return userId_; }
    void setUserId(int64_t value) { userId_ = value; }
    const std::string& userName() const { return userName_; }
    void setUserName(std::string value) { userName_ = std::move(value); }
    const std::string& orgName() const { return orgName_; }
    void setOrgName(std::string value) { orgName_ = std::move(value); }
    const std::string& callNumber() const { return callNumber_; }
    void setCallNumber(std::string value) { callNumber_ = std::move(value); }
    const std::string& email() const { return email_; }
    void setEmail(std::string value) { email_ = std::move(value); }
    const std::string& telephone() const { return telephone_; }
    void setTelephone(std::string value) { telephone_ = std::move(value); }
    const std::string& cellphone() const { return cellphone_; }
    void setCellphone(std::string value) { cellphone_ = std::move(value); }
    const std::string& status() const { return status_; }
    void setStatus(std::string value) { status_ = std::move(value); }
    bool isGroupOwner() const { return isGroupOwner_; }
    void setIsGroupOwner(bool value) { isGroupOwner_ = value; }

    // Sort letter of the name.
    std::string getFirLetter() const;
    // Section key ("A" to "Z" or "#") of the name.
    std::string getFirLetterKey() const;
    // The text lower-cased by the current locale; "#" for none.
    static std::string lowerStr(const std::optional<std::string>& text);

private:
    // The defaults here are what a new contact holds until a setter or a loaded row replaces them;
    // a column that a query does not return leaves its member at the default.
    std::string imageURL_;
    int64_t contactId_ = 0;
    int64_t company_ = 0;
    bool systemManager_ = false;
    std::string name_;
    int64_t userId_ = 0;
    std::string userName_;
    std::string orgName_;
    std::string callNumber_;
    std::string email_;
    std::string telephone_;
    std::string cellphone_;
    std::string status_;
    bool isGroupOwner_ = false;
};
