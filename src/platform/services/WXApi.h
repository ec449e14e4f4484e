#pragma once

#include "platform/services/BaseReq.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXApiDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The share kit's entry. There is no chat application on the device: the kit records
// what the application registered and sent, and builds the links with which the chat
// application would answer, so that tests and the driver can hand them back. It only
// takes answers that come under the registered application id (its URL scheme) or the
// registered universal link. Main thread.
class WXApi {
public:
    static bool registerApp(const std::string& appId, const std::string& universalLink);
    static bool isWXAppInstalled();
    // False, sending nothing, before registration, without the chat application or for an
    // empty request; the completion runs on the main queue with the same answer.
    static bool sendReq(const std::shared_ptr<BaseReq>& req, std::function<void(bool)> completion = {});
    // A link the chat application opened the application with: an answer to a sent
    // message goes to the delegate's onResp. False for any other link.
    static bool handleOpenURL(const std::string& url, WXApiDelegate* delegate);
    static bool handleOpenUniversalLink(const std::string& url, WXApiDelegate* delegate);

    // The simulated chat application.
    static void setWXAppInstalled(bool installed);
    static const std::string& registeredAppId();
    static const std::string& registeredUniversalLink();
    static const std::vector<std::shared_ptr<BaseReq>>& sentRequests();
    // The link that answers the last sent message with the code ("" before any was
    // sent); universal: under the universal link instead of the application's scheme.
    static std::string responseLink(int errCode, bool universal = false);
    static void resetForTesting(); // installed, unregistered, nothing sent
};
