#pragma once

#include "zrsdk/ZRCommonDelegate.h"
#include "zrsdk/ZRRegisterInfo.h"
#include "zrsdk/ZRUserInfo.h"

#include <cstdint>
#include <memory>
#include <string>

// Account events: sign-in, SIP registration, avatar and feedback transfers.
class ZREngineDelegate : public virtual ZRCommonDelegate {
public:
    virtual void onLoginSucceed(const std::shared_ptr<ZRUserInfo>& user) { }
    virtual void onRegisterInfo(const std::shared_ptr<ZRRegisterInfo>& info) { }
    virtual void onSIPRegister(bool registered) { }
    // The account signed in elsewhere and the engine dropped its registration.
    virtual void onSIPForceClear() { }
    // Per cent done; negative when the upload failed.
    virtual void onUploadFeedback(int32_t progress) { }
    // The path the avatar was downloaded to.
    virtual void onDownloadUserImageComplete(const std::string& path) { }
    // The server's address of the uploaded avatar.
    virtual void onUploadUserImageComplete(const std::string& address) { }
};
