#pragma once

class BaseReq;
class BaseResp;

// Told about requests from the chat application and answers to the application's own.
class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onReq(BaseReq& req) {}
    virtual void onResp(BaseResp& resp) {}
};
