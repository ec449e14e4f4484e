#pragma once

#include <string>

// The share kit's answers. errCode 0 is success.
class BaseResp {
public:
    virtual ~BaseResp() = default;
    int errCode = 0;
    std::string errStr;
    int type = 0;
};

enum WXErrCode {
    WXSuccess = 0,
    WXErrCodeCommon = -1,
    WXErrCodeUserCancel = -2,
    WXErrCodeSentFail = -3,
    WXErrCodeAuthDeny = -4,
    WXErrCodeUnsupport = -5,
};
