/*
 * Carries one feedback message as plain members, which the static class description exposes by
 * name. Setters store values unchecked, and fields left alone stay 0 or empty.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// A feedback message for the server's feedback service.
class FeedbackModel : public Model<FeedbackModel> {
public:
    // Its table refers to the private members below, so renaming or adding one means changing both
    // places.
    static const ModelClass& modelClass();

    int64_t FeedBackId() const { return FeedBackId_; }
    void setFeedBackId(int64_t value) { FeedBackId_ = value; }
    int64_t userId() const { return userId_; }
    void setUserId(int64_t value) { userId_ = value; }
    // Text getters refer to the object's own storage; copy the text if it must outlive the model.
    const std::string& userName() const { return userName_; }
    void setUserName(std::string value) { userName_ = std::move(value); }
    const std::string& appType() const { return appType_; }
    void setAppType(std::string value) { appType_ = std::move(value); }
    const std::string& appVersion() const { return appVersion_; }
    void setAppVersion(std::string value) { appVersion_ = std::move(value); }
    const std::string& content() const { return content_; }
    void setContent(std::string value) { content_ = std::move(value); }
    int64_t createTime() const { return createTime_; }
    void setCreateTime(int64_t value) { createTime_ = value; }

private:
    int64_t FeedBackId_ = 0;
    int64_t userId_ = 0;
    std::string userName_;
    std::string appType_;
    std::string appVersion_;
    std::string content_;
    int64_t createTime_ = 0;
};
