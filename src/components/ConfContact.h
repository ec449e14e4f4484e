#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A contact invited to a meeting. The declared key names no field, so the table has no key
// column and every save adds a row.
class ConfContact : public Model<ConfContact> {
public:
    static const ModelClass& modelClass();

    const std::string& imageURL() const { return imageURL_; }
    void setImageURL(std::string value) { imageURL_ = std::move(value); }
    int64_t contactId() const { return contactId_; }
    void setContactId(int64_t value) { contactId_ = value; }
    int64_t confId() const { return confId_; }
    void setConfId(int64_t value) { confId_ = value; }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    int64_t userId() const { return userId_; }
    void setUserId(int64_t value) { userId_ = value; }
    const std::string& userName() const { return userName_; }
    void setUserName(std::string value) { userName_ = std::move(value); }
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

    // Sort letter of the name.
    std::string getFirLetter() const;
    // Section key ("A" to "Z" or "#") of the name.
    std::string getFirLetterKey() const;
    // The text lower-cased by the current locale; "#" for none.
    static std::string lowerStr(const std::optional<std::string>& text);

private:
    std::string imageURL_;
    int64_t contactId_ = 0;
    int64_t confId_ = 0;
    std::string name_;
    int64_t userId_ = 0;
    std::string userName_;
    std::string callNumber_;
    std::string email_;
    std::string telephone_;
    std::string cellphone_;
    std::string status_;
};
