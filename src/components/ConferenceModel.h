/*
 * Holds the values of one meeting row. Setters take their argument by value and move texts in;
 * getters return numbers by value and texts by reference. modelClass() ties the private members to
 * column names, so loading a row fills the same members that the setters do. No method checks a
 * value or derives one from another, so callers keep related values in step.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// The stored copy of one meeting. Times are ms since 1970.
class ConferenceModel : public Model<ConferenceModel> {
public:
    static const ModelClass& modelClass();

    // The table's key: saving a model whose confId is already stored replaces the whole row,
    // including the columns the caller left at their defaults. Load the row first when just some
    // values should change.
    int64_t confId() const { return confId_; }
    void setConfId(int64_t value) { confId_ = value; }
    // The reference is to the member itself, so it shows later changes by setName and ends with
    // the model; copy the text to keep it longer.
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    int64_t startTime() const { return startTime_; }
    void setStartTime(int64_t value) { startTime_ = value; }
    int64_t duration() const { return duration_; }
    void setDuration(int64_t value) { duration_ = value; }
    int64_t lastModifiedTime() const { return lastModifiedTime_; }
    void setLastModifiedTime(int64_t value) { lastModifiedTime_ = value; }
    int64_t masterEndpointId() const { return masterEndpointId_; }
    void setMasterEndpointId(int64_t value) { masterEndpointId_ = value; }
    int64_t applicantId() const { return applicantId_; }
    void setApplicantId(int64_t value) { applicantId_ = value; }
    const std::string& applicantImageUrl() const { return applicantImageUrl_; }
    void setApplicantImageUrl(std::string value) { applicantImageUrl_ = std::move(value); }
    const std::string& applicantName() const { return applicantName_; }
    void setApplicantName(std::string value) { applicantName_ = std::move(value); }
    const std::string& confPassword() const { return confPassword_; }
    void setConfPassword(std::string value) { confPassword_ = std::move(value); }
    const std::string& layout() const { return layout_; }
    void setLayout(std::string value) { layout_ = std::move(value); }
    const std::string& status() const { return status_; }
    void setStatus(std::string value) { status_ = std::move(value); }
    // A text and not a bool, so an unset value is the empty string and has to be compared as text.
    const std::string& autoRedialing() const { return autoRedialing_; }
    void setAutoRedialing(std::string value) { autoRedialing_ = std::move(value); }
    const std::string& contactNum() const { return contactNum_; }
    void setContactNum(std::string value) { contactNum_ = std::move(value); }
    const std::string& confStatus() const { return confStatus_; }
    void setConfStatus(std::string value) { confStatus_ = std::move(value); }
    const std::string& remarks() const { return remarks_; }
    void setRemarks(std::string value) { remarks_ = std::move(value); }
    int64_t groupId() const { return groupId_; }
    void setGroupId(int64_t value) { groupId_ = value; }
    int64_t numericId() const { return numericId_; }
    void setNumericId(int64_t value) { numericId_ = value; }
    const std::string& confType() const { return confType_; }
    void setConfType(std::string value) { confType_ = std::move(value); }
    // One text despite the plural name. Nothing in this class splits or joins it, and the same
    // goes for userIds and endpointNames.
    const std::string& contactIds() const { return contactIds_; }
    void setContactIds(std::string value) { contactIds_ = std::move(value); }
    const std::string& userIds() const { return userIds_; }
    void setUserIds(std::string value) { userIds_ = std::move(value); }
    const std::string& endpointNames() const { return endpointNames_; }
    void setEndpointNames(std::string value) { endpointNames_ = std::move(value); }
    const std::string& confDefinition() const { return confDefinition_; }
    void setConfDefinition(std::string value) { confDefinition_ = std::move(value); }

private:
    // Numbers start at 0 and texts empty, so a value that was not set cannot be told from a stored
    // 0 or empty text.
    int64_t confId_ = 0;
    std::string name_;
    int64_t startTime_ = 0;
    int64_t duration_ = 0;
    int64_t lastModifiedTime_ = 0;
    int64_t masterEndpointId_ = 0;
    int64_t applicantId_ = 0;
    std::string applicantImageUrl_;
    std::string applicantName_;
    std::string confPassword_;
    std::string layout_;
    std::string status_;
    std::string autoRedialing_;
    std::string contactNum_;
    std::string confStatus_;
    std::string remarks_;
    int64_t groupId_ = 0;
    int64_t numericId_ = 0;
    std::string confType_;
    std::string contactIds_;
    std::string userIds_;
    std::string endpointNames_;
    std::string confDefinition_;
};
