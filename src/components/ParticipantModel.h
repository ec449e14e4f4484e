/*
 * Carries a participant's name, video flag and image address as unchecked values, described to the
 * model layer by modelClass(). OngoingConference refers to one through its lecturer pointer.
 */
#pragma once

#include "components/BaseModel.h"

#include <cstdint>
#include <memory>
#include <string>

// A participant of the running meeting. Its declared key names no field.
class ParticipantModel : public Model<ParticipantModel> {
public:
    static const ModelClass& modelClass();

    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    bool videoMode() const { return videoMode_; }
    void setVideoMode(bool value) { videoMode_ = value; }
    // Empty until set; the text is stored as given and not parsed.
    const std::string& imageURL() const { return imageURL_; }
    void setImageURL(std::string value) { imageURL_ = std::move(value); }

private:
    std::string name_;
    bool videoMode_ = false;
    std::string imageURL_;
};
