#pragma once

#include "platform/services/BaseReq.h"
#include "platform/services/WXMediaMessage.h"

#include <memory>
#include <string>

enum WXScene { WXSceneSession = 0, WXSceneTimeline = 1, WXSceneFavorite = 2 };

// Sends a text (bText) or a media message to a chat or the timeline.
class SendMessageToWXReq : public BaseReq {
public:
    bool bText = false;
    std::string text;
    std::shared_ptr<WXMediaMessage> message;
    int scene = WXSceneSession;
};
