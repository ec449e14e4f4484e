#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Contact;

// One row of the people and group pickers: what they show and what they hand back. A
// row is recognised as already chosen by its contact or user id.
class MultiSelectItem {
public:
    using Text = std::optional<std::string>;
    using Contacts = std::optional<std::vector<std::shared_ptr<Contact>>>;

    // The contact id of a contact row, the group id of a group row; 0 when not set.
    int64_t itemId() const { return itemId_; }
    void setItemId(int64_t value) { itemId_ = value; }
    // The directory user behind the row; 0 when not set.
    int64_t userId() const { return userId_; }
    void setUserId(int64_t value) { userId_ = value; }
    // The avatar address; none unless it is a valid URL.
    const Text& imageURL() const { return imageURL_; }
    void setImageURL(Text value) { imageURL_ = std::move(value); }
    const Text& name() const { return name_; }
    void setName(Text value) { name_ = std::move(value); }
    const Text& userName() const { return userName_; }
    void setUserName(Text value) { userName_ = std::move(value); }
    const Text& callNumber() const { return callNumber_; }
    void setCallNumber(Text value) { callNumber_ = std::move(value); }
    // A group row's member contacts.
    const Contacts& contacts() const { return contacts_; }
    void setContacts(Contacts value) { contacts_ = std::move(value); }
    const Text& deviceType() const { return deviceType_; }
    void setDeviceType(Text value) { deviceType_ = std::move(value); }
    const Text& status() const { return status_; }
    void setStatus(Text value) { status_ = std::move(value); }
    // The user cannot change the row's choice.
    bool disabled() const { return disabled_; }
    void setDisabled(bool value) { disabled_ = value; }
    bool selected() const { return selected_; }
    void setSelected(bool value) { selected_ = value; }
    const Text& unitName() const { return unitName_; }
    void setUnitName(Text value) { unitName_ = std::move(value); }
    const Text& ip() const { return ip_; }
    void setIp(Text value) { ip_ = std::move(value); }
    int64_t callSpeed() const { return callSpeed_; }
    void setCallSpeed(int64_t value) { callSpeed_ = value; }
    const Text& sipUrl() const { return sipUrl_; }
    void setSipUrl(Text value) { sipUrl_ = std::move(value); }

    // The sort letter of the name, the pickers' sort key: the lower-case Pinyin initial of
    // a Chinese first character, an upper-case Latin initial, a digit or sign itself, "#"
    // for no name. Compared as plain text, digits come before Latin before Chinese.
    std::string getFirLetter() const;
    // The text lower-cased by the current locale; "#" for none.
    static std::string lowerStr(const Text& text);

    // Whether the text is a URL as the platform accepts one: not empty, only characters that
    // may stand in a URL, every "%" followed by two hexadecimal digits.
    static bool isValidURL(const std::string& text);

private:
    int64_t itemId_ = 0;
    int64_t userId_ = 0;
    Text imageURL_;
    Text name_;
    Text userName_;
    Text callNumber_;
    Contacts contacts_;
    Text deviceType_;
    Text status_;
    bool disabled_ = false;
    bool selected_ = false;
    Text unitName_;
    Text ip_;
    int64_t callSpeed_ = 0;
    Text sipUrl_;
};
