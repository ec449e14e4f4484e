/*
 * Turns a chain of calls into engine events queued at set times. The script holds one running
 * time, atMicros_, which after() moves forward and step() reads. Event methods wrap one emit call
 * of the engine in a lambda and pass it to step(), which hands it to scheduleAt(). Methods return
 * the script itself, so calls chain, and after() affects just the steps written behind it.
 */
#include "zrsdk/ZREngineScript.h"

#include "platform/foundation/Clock.h"
#include "zrsdk/ZREngineObj.h"

// Times count from this moment, not from when a step is added. The engine must not be null, since
// step() calls it directly.
ZREngineScript::ZREngineScript(std::shared_ptr<ZREngineObj> engine)
    : engine_(std::move(engine))
    , atMicros_(foundation::Clock::current().nowMicros())
{
}

// Waits add up: after(2).after(3) puts the next step 5 s past the start. A negative wait counts as
// 0, so the running time never moves back.
ZREngineScript& ZREngineScript::after(double seconds)
{
    atMicros_ += foundation::secondsToMicros(std::max(0.0, seconds));
    return *this;
}

// The queued closure holds the engine weakly, so waiting steps don't keep it alive; if it is gone
// by then, the step does nothing.
ZREngineScript& ZREngineScript::step(std::function<void(ZREngineObj&)> deliver)
{
    std::weak_ptr<ZREngineObj> weak = engine_;
    engine_->scheduleAt(atMicros_, [weak, deliver = std::move(deliver)] {
        if (auto engine = weak.lock())
            deliver(*engine);
    });
    return *this;
}

// The lambda shares the record rather than copying it, so a change made before delivery would show
// in the event.
ZREngineScript& ZREngineScript::onLoginSucceed(std::shared_ptr<ZRUserInfo> user)
{
    return step([user](ZREngineObj& e) { e.emitLoginSucceed(user); });
}

// The error record is built now, while the script is written, and not at delivery.
ZREngineScript& ZREngineScript::onError(int32_t code, std::string msg)
{
    auto error = ZRError::make(code, std::move(msg));
    return step([error](ZREngineObj& e) { e.emitError(error); });
}

ZREngineScript& ZREngineScript::onWarn(int32_t code, std::string msg)
{
    auto warning = ZRError::make(code, std::move(msg));
    return step([warning](ZREngineObj& e) { e.emitWarn(warning); });
}

ZREngineScript& ZREngineScript::onRegisterInfo(std::shared_ptr<ZRRegisterInfo> info)
{
    return step([info](ZREngineObj& e) { e.emitRegisterInfo(info); });
}

ZREngineScript& ZREngineScript::onSIPRegister(bool registered)
{
    return step([registered](ZREngineObj& e) { e.emitSIPRegister(registered); });
}

ZREngineScript& ZREngineScript::onSIPForceClear()
{
    return step([](ZREngineObj& e) { e.emitSIPForceClear(); });
}

ZREngineScript& ZREngineScript::onUploadFeedback(int32_t progress)
{
    return step([progress](ZREngineObj& e) { e.emitUploadFeedback(progress); });
}

ZREngineScript& ZREngineScript::onDownloadUserImageComplete(std::string path)
{
    return step([path](ZREngineObj& e) { e.emitDownloadUserImageComplete(path); });
}

ZREngineScript& ZREngineScript::onUploadUserImageComplete(std::string address)
{
    return step([address](ZREngineObj& e) { e.emitUploadUserImageComplete(address); });
}

ZREngineScript& ZREngineScript::onCallIncoming(std::shared_ptr<ZRCallInfo> call)
{
    return step([call](ZREngineObj& e) { e.emitCallIncoming(call); });
}

ZREngineScript& ZREngineScript::onCallConnected(std::shared_ptr<ZRCallInfo> call)
{
    return step([call](ZREngineObj& e) { e.emitCallConnected(call); });
}

ZREngineScript& ZREngineScript::onCallPeerConnected(std::shared_ptr<ZRCallInfo> call)
{
    return step([call](ZREngineObj& e) { e.emitCallPeerConnected(call); });
}

ZREngineScript& ZREngineScript::onCallEnd(std::shared_ptr<ZRCallInfo> call)
{
    return step([call](ZREngineObj& e) { e.emitCallEnd(call); });
}

ZREngineScript& ZREngineScript::onContent(std::shared_ptr<ZRContentInfo> content)
{
    return step([content](ZREngineObj& e) { e.emitContent(content); });
}

ZREngineScript& ZREngineScript::onMicMutedShow(int32_t muted)
{
    return step([muted](ZREngineObj& e) { e.emitMicMutedShow(muted); });
}

ZREngineScript& ZREngineScript::onNetworkQuality(float quality)
{
    return step([quality](ZREngineObj& e) { e.emitNetworkQuality(quality); });
}

ZREngineScript& ZREngineScript::postNotification(std::string name, nlohmann::json userInfo)
{
    return step([name, userInfo](ZREngineObj& e) { e.emitNotification(name, userInfo); });
}

// Work runs only if the engine still exists at that time.
ZREngineScript& ZREngineScript::run(std::function<void()> work)
{
    return step([work](ZREngineObj&) { work(); });
}
