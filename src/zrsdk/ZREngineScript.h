#pragma once

#include "zrsdk/ZRCallInfo.h"
#include "zrsdk/ZRContentInfo.h"
#include "zrsdk/ZRError.h"
#include "zrsdk/ZRRegisterInfo.h"
#include "zrsdk/ZRUserInfo.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ZREngineObj;

// A timed script of engine events, for tests. Each step is delivered on the engine's thread
// at its time on the current clock, exactly as the engine's own events are, and the engine's
// state follows it (a scripted sign-in makes getUserInfo answer, a scripted connect makes a
// call current, a scripted end logs it). after() moves the time of the steps that follow:
//   engine->script().onCallIncoming(call).after(2).onCallEnd(ended);   // at 0 s and 2 s
// Steps of one script at the same time arrive in the order written.
class ZREngineScript {
public:
    explicit ZREngineScript(std::shared_ptr<ZREngineObj> engine);

    ZREngineScript& after(double seconds);

    ZREngineScript& onLoginSucceed(std::shared_ptr<ZRUserInfo> user);
    ZREngineScript& onError(int32_t code, std::string msg);
    ZREngineScript& onWarn(int32_t code, std::string msg);
    ZREngineScript& onRegisterInfo(std::shared_ptr<ZRRegisterInfo> info);
    ZREngineScript& onSIPRegister(bool registered);
    ZREngineScript& onSIPForceClear();
    ZREngineScript& onUploadFeedback(int32_t progress);
    ZREngineScript& onDownloadUserImageComplete(std::string path);
    ZREngineScript& onUploadUserImageComplete(std::string address);

    ZREngineScript& onCallIncoming(std::shared_ptr<ZRCallInfo> call);
    ZREngineScript& onCallConnected(std::shared_ptr<ZRCallInfo> call);
    ZREngineScript& onCallPeerConnected(std::shared_ptr<ZRCallInfo> call);
    ZREngineScript& onCallEnd(std::shared_ptr<ZRCallInfo> call);
    ZREngineScript& onContent(std::shared_ptr<ZRContentInfo> content);
    ZREngineScript& onMicMutedShow(int32_t muted);
    ZREngineScript& onNetworkQuality(float quality);

    // A notification of the engine ("REFRESH_LAYOUT", ...) on the default centre.
    ZREngineScript& postNotification(std::string name, nlohmann::json userInfo = nullptr);
    // Any work on the engine thread at this point of the script.
    ZREngineScript& run(std::function<void()> work);

private:
    ZREngineScript& step(std::function<void(ZREngineObj&)> deliver);

    std::shared_ptr<ZREngineObj> engine_;
    int64_t atMicros_;
};
