/*
 * Holds the values of one session in memory behind plain getters and setters; nothing is checked,
 * computed or locked. The text and list getters return references into the object, so a caller
 * must not keep them longer than the object lives.
 */
#pragma once

#include "components/ModelList.h"

#include <cstdint>
#include <string>

// A chat session of a group. No screen fills one.
class SessionModel {
public:
    const std::string& imageURL() const { return imageURL_; }
    // Takes the text by value and moves it in, so a temporary costs no copy. The other text
    // setters work alike.
    void setImageURL(std::string value) { imageURL_ = std::move(value); }
    int64_t activeGroupId() const { return activeGroupId_; }
    void setActiveGroupId(int64_t value) { activeGroupId_ = value; }
    int64_t sessionId() const { return sessionId_; }
    void setSessionId(int64_t value) { sessionId_ = value; }
    int64_t ownerId() const { return ownerId_; }
    void setOwnerId(int64_t value) { ownerId_ = value; }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& tip() const { return tip_; }
    void setTip(std::string value) { tip_ = std::move(value); }
    const std::string& lastMessage() const { return lastMessage_; }
    void setLastMessage(std::string value) { lastMessage_ = std::move(value); }
    int64_t lastTime() const { return lastTime_; }
    void setLastTime(int64_t value) { lastTime_ = value; }
    int32_t tipCount() const { return tipCount_; }
    void setTipCount(int32_t value) { tipCount_ = value; }
    // The stored list itself, not a copy: after setContacts the same reference shows the new list.
    const ModelList& contacts() const { return contacts_; }
    void setContacts(ModelList value) { contacts_ = std::move(value); }
    const std::string& orderMark() const { return orderMark_; }
    void setOrderMark(std::string value) { orderMark_ = std::move(value); }

private:
    std::string imageURL_;
    // Numbers start at 0, so a new object has defined values, but 0 cannot be told from "not set".
    int64_t activeGroupId_ = 0;
    int64_t sessionId_ = 0;
    int64_t ownerId_ = 0;
    std::string name_;
    std::string tip_;
    std::string lastMessage_;
    int64_t lastTime_ = 0;
    int32_t tipCount_ = 0;
    ModelList contacts_;
    std::string orderMark_;
};
