#pragma once

#include "platform/services/BaseResp.h"

#include <string>

// The answer to a sent message.
class SendMessageToWXResp : public BaseResp {
public:
    std::string lang;
    std::string country;
};
