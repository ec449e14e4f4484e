/*
 * Carries ready-made text from whatever gathers the statistics to the grid that shows them. Each
 * value is kept apart from the others as a string, so no number is parsed, formatted or checked
 * here, and one that was never set reads as empty.
 */
#pragma once

#include <string>

// One row of the statistics side menu: its title and a value for each stream column.
class CallStats {
public:
    // The getters return references into this object, so they last no longer than it does.
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& localAudio() const { return localAudio_; }
    void setLocalAudio(std::string value) { localAudio_ = std::move(value); }
    const std::string& remoteAudio() const { return remoteAudio_; }
    void setRemoteAudio(std::string value) { remoteAudio_ = std::move(value); }
    const std::string& localVideo() const { return localVideo_; }
    void setLocalVideo(std::string value) { localVideo_ = std::move(value); }
    const std::string& remoteVideo() const { return remoteVideo_; }
    void setRemoteVideo(std::string value) { remoteVideo_ = std::move(value); }
    const std::string& content() const { return content_; }
    void setContent(std::string value) { content_ = std::move(value); }

private:
    std::string name_;
    std::string localAudio_;
    std::string remoteAudio_;
    std::string localVideo_;
    std::string remoteVideo_;
    std::string content_;
};
