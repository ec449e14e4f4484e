#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class AcsInfo;
class Conference;

// The whiteboard page of the whiteboard server. It takes the conference and the access
// data at each connect. Main thread.
class WhiteboardViewController : public ui::ViewController {
public:
    void setConf(std::shared_ptr<Conference> conference) { conf_ = std::move(conference); }
    const std::shared_ptr<Conference>& conf() const { return conf_; }
    // None when the call has no access data.
    void didGetAcsInfo(std::shared_ptr<AcsInfo> info) { acsInfo_ = std::move(info); }
    const std::shared_ptr<AcsInfo>& acsInfo() const { return acsInfo_; }

private:
    std::shared_ptr<Conference> conf_;
    std::shared_ptr<AcsInfo> acsInfo_;
};
