#pragma once

#include "zrsdk/ZRError.h"

#include <memory>
#include <string>

// A call as the engine reports it: the conference (or party) number, its password, whether
// it carries audio only, and for an ended call the reason (code 0: ended normally).
class ZRCallInfo : public ZRObject {
public:
    static std::shared_ptr<ZRCallInfo> make(std::string conferenceNumber, std::string password = {},
        bool isAudioOnly = false, std::shared_ptr<ZRError> err = nullptr);

    const std::string& conference_number() const { return conference_number_; }
    void setConference_number(std::string number) { conference_number_ = std::move(number); }
    const std::string& password() const { return password_; }
    void setPassword(std::string password) { password_ = std::move(password); }
    bool isAudioOnly() const { return isAudioOnly_; }
    void setIsAudioOnly(bool audioOnly) { isAudioOnly_ = audioOnly; }
    const std::shared_ptr<ZRError>& err() const { return err_; }
    void setErr(std::shared_ptr<ZRError> err) { err_ = std::move(err); }

    std::vector<ZRProperty> properties() const override;

private:
    std::string conference_number_;
    std::string password_;
    bool isAudioOnly_ = false;
    std::shared_ptr<ZRError> err_;
};
