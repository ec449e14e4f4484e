#pragma once

#include "zrsdk/ZRCallInfo.h"
#include "zrsdk/ZRCommonDelegate.h"
#include "zrsdk/ZRContentInfo.h"

#include <cstdint>
#include <memory>

// Call events.
class AVEngineDelegate : public virtual ZRCommonDelegate {
public:
    virtual void onCallIncoming(const std::shared_ptr<ZRCallInfo>& call) { }
    virtual void onCallConnected(const std::shared_ptr<ZRCallInfo>& call) { }
    virtual void onCallPeerConnected(const std::shared_ptr<ZRCallInfo>& call) { }
    // The call's `err` tells why it ended (code 0: ended normally).
    virtual void onCallEnd(const std::shared_ptr<ZRCallInfo>& call) { }
    virtual void onContent(const std::shared_ptr<ZRContentInfo>& content) { }
    // Nonzero: the host muted this end.
    virtual void onMicMutedShow(int32_t muted) { }
    virtual void onNetworkQuality(float quality) { }
};
