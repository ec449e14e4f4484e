/*
 * Holds one group's values in private members behind getters and setters. The inherited Model
 * operations do not use these accessors: they go through modelClass(), which binds each column
 * name to a member, so a new member takes part in them only once it is listed there.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <string>

// A group with chat activity. Its table is never created; no record is stored.
class ActiveGroupDAO : public Model<ActiveGroupDAO> {
public:
    static const ModelClass& modelClass();

    int64_t groupId() const { return groupId_; }
    void setGroupId(int64_t value) { groupId_ = value; }
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& lastMessage() const { return lastMessage_; }
    void setLastMessage(std::string value) { lastMessage_ = std::move(value); }
    const std::string& tip() const { return tip_; }
    void setTip(std::string value) { tip_ = std::move(value); }
    int64_t ownerId() const { return ownerId_; }
    void setOwnerId(int64_t value) { ownerId_ = value; }
    const std::string& orderMark() const { return orderMark_; }
    void setOrderMark(std::string value) { orderMark_ = std::move(value); }

private:
    // A new object holds 0 here until the setter or the field table writes another number.
    int64_t groupId_ = 0;
    std::string name_;
    std::string lastMessage_;
    std::string tip_;
    int64_t ownerId_ = 0;
    std::string orderMark_;
};
