/*
 * Holds one directory user as plain values behind getters and setters, which neither check nor
 * convert what they are given. The static class description in modelClass links the private
 * members to their stored names, so the base model can handle the record without knowing its type.
 * The sort letter and section key are worked out from the names on each call and are not kept, so
 * they follow a changed name at once.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A user of the organisation's directory, cached per account.
class User : public Model<User> {
public:
    // Gives the one description shared by all users; the reference stays valid because the object
    // behind it is a function-local static.
    static const ModelClass& modelClass();

    // The text getters return a reference into the record. Copy the text if it must outlive the
    // record or a later call of the matching setter.
    const std::string& imageURL() const { return imageURL_; }
    // Text setters take their argument by value and move it in, so a temporary is stored without a
    // second copy.
    void setImageURL(std::string value) { imageURL_ = std::move(value); }
    int64_t userId() const { return userId_; }
    void setUserId(int64_t value) { userId_ = value; }
    int64_t company() const { return company_; }
    void setCompany(int64_t value) { company_ = value; }
    bool systemManager() const { return systemManager_; }
    void setSystemManager(bool value) { systemManager_ = value; }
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
    int64_t orgId() const { return orgId_; }
    void setOrgId(int64_t value) { orgId_ = value; }
    const std::string& orgName() const { return orgName_; }
    void setOrgName(std::string value) { orgName_ = std::move(value); }
    int64_t departmentId() const { return departmentId_; }
    void setDepartmentId(int64_t value) { departmentId_ = value; }
    const std::string& depName() const { return depName_; }
    void setDepName(std::string value) { depName_ = std::move(value); }
    const std::string& sipUserName() const { return sipUserName_; }
    void setSipUserName(std::string value) { sipUserName_ = std::move(value); }
    const std::string& sipAuthName() const { return sipAuthName_; }
    void setSipAuthName(std::string value) { sipAuthName_ = std::move(value); }
    const std::string& sipPassword() const { return sipPassword_; }
    void setSipPassword(std::string value) { sipPassword_ = std::move(value); }
    const std::string& password() const { return password_; }
    void setPassword(std::string value) { password_ = std::move(value); }
    const std::string& vmr() const { return vmr_; }
    void setVmr(std::string value) { vmr_ = std::move(value); }
    bool thisUserInContacts() const { return thisUserInContacts_; }
    void setThisUserInContacts(bool value) { thisUserInContacts_ = value; }

    // Sort letter of the display name, else the name.
    std::string getFirLetter() const;
    // Section key ("A" to "Z" or "#") of the display name, else the name.
    std::string getFirLetterKey() const;
    // The text lower-cased by the current locale; "#" for none.
    static std::string lowerStr(const std::optional<std::string>& text);

private:
    // Each member from here on has an entry in the list in modelClass. A new member needs one too,
    // or the description will not know it.
    std::string imageURL_;
    // The key of the record. Numbers and flags need their initial values, since they would
    // otherwise be indeterminate in a new user; texts start empty by themselves.
    int64_t userId_ = 0;
    int64_t company_ = 0;
    bool systemManager_ = false;
    std::string name_;
    // While this is empty, the sort letter and section key come from name_.
    std::string displayName_;
    std::string email_;
    std::string telephone_;
    std::string cellphone_;
    int64_t orgId_ = 0;
    std::string orgName_;
    int64_t departmentId_ = 0;
    std::string depName_;
    std::string sipUserName_;
    std::string sipAuthName_;
    std::string sipPassword_;
    std::string password_;
    std::string vmr_;
    bool thisUserInContacts_ = false;
};
