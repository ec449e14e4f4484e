/*
 * Holds the data of one conference as plain values, with a getter and a setter for each. The
 * setters store what they are given without checking it and notify nobody. modelClass() names the
 * same members for the model layer, so a value can be described there as well as set through its
 * setter. There is no lock, so threads that share an object must coordinate themselves.
 */
#pragma once

#include "components/BaseModel.h"
#include "components/ModelList.h"
#include "components/ParticipantModel.h"
#include "components/User.h"

#include <cstdint>
#include <memory>
#include <string>

// A meeting in progress as the server describes it. Named by the server client's
// listener protocol, which no operation sends; never stored.
class OngoingConference : public Model<OngoingConference> {
public:
    static const ModelClass& modelClass();

    int64_t scheduledId() const { return scheduledId_; }
    void setScheduledId(int64_t value) { scheduledId_ = value; }
    const std::string& confName() const { return confName_; }
    // Taken by value and moved in, so a caller that passes a temporary pays for no copy; the same
    // holds for the other string, list and pointer setters.
    void setConfName(std::string value) { confName_ = std::move(value); }
    // Milliseconds since 1970.
    int64_t startTime() const { return startTime_; }
    void setStartTime(int64_t value) { startTime_ = value; }
    // Milliseconds.
    int64_t duration() const { return duration_; }
    void setDuration(int64_t value) { duration_ = value; }
    int64_t masterEndpointId() const { return masterEndpointId_; }
    void setMasterEndpointId(int64_t value) { masterEndpointId_ = value; }
    int64_t numericId() const { return numericId_; }
    void setNumericId(int64_t value) { numericId_ = value; }
    // A reference to the member, not a copy: a later setApplicant() changes what it shows, and it
    // must not outlive the conference.
    const std::shared_ptr<User>& applicant() const { return applicant_; }
    void setApplicant(std::shared_ptr<User> value) { applicant_ = std::move(value); }
    bool voiceActivation() const { return voiceActivation_; }
    void setVoiceActivation(bool value) { voiceActivation_ = value; }
    const std::string& videoLayout() const { return videoLayout_; }
    void setVideoLayout(std::string value) { videoLayout_ = std::move(value); }
    bool autoLayout() const { return autoLayout_; }
    void setAutoLayout(bool value) { autoLayout_ = value; }
    const ModelList& participants() const { return participants_; }
    void setParticipants(ModelList value) { participants_ = std::move(value); }
    const ModelList& userParticipants() const { return userParticipants_; }
    void setUserParticipants(ModelList value) { userParticipants_ = std::move(value); }
    const ModelList& bridges() const { return bridges_; }
    void setBridges(ModelList value) { bridges_ = std::move(value); }
    const std::shared_ptr<ParticipantModel>& lecturerParticipant() const { return lecturerParticipant_; }
    void setLecturerParticipant(std::shared_ptr<ParticipantModel> value) { lecturerParticipant_ = std::move(value); }

private:
    // Numbers start at 0, so an untouched field looks the same as one set to 0.
    int64_t scheduledId_ = 0;
    std::string confName_;
    int64_t startTime_ = 0;
    int64_t duration_ = 0;
    int64_t masterEndpointId_ = 0;
    int64_t numericId_ = 0;
    // Null until set, so readers must test it before use; lecturerParticipant_ follows the same
    // rule.
    std::shared_ptr<User> applicant_;
    bool voiceActivation_ = false;
    std::string videoLayout_;
    bool autoLayout_ = false;
    ModelList participants_;
    ModelList userParticipants_;
    ModelList bridges_;
    std::shared_ptr<ParticipantModel> lecturerParticipant_;
};
