/*
 * Turns the callbacks of both delegate protocols into a list of named events with JSON details,
 * which a test can compare once the engine has delivered them. Callbacks come on the engine's
 * thread while a test reads on its own, so one mutex guards the events and the last user, and
 * readers get copies. Callbacks go through add, which locks and then calls push; sign-in takes the
 * lock itself because it also stores the user.
 */
#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "zrsdk/ZREngineObj.h"

#include <mutex>
#include <string>
#include <vector>

namespace fenwa::test {

// A delegate of both protocols that keeps every event it hears, with the thread and the
// clock time it heard it on.
class EngineRecorder : public ZREngineDelegate, public AVEngineDelegate {
public:
    struct Event {
        std::string name;
        // An object for callbacks that carry several values, the bare value for those with one
        // argument, and null for onSIPForceClear, so a test can write detail == true for
        // onSIPRegister.
        nlohmann::json detail;
        bool onEngineThread = false;
        bool onMainThread = false;
        int64_t atMicros = 0;
    };

    explicit EngineRecorder(const ZREngineObj* engine)
        : engine_(engine)
    {
    }

    void onError(const std::shared_ptr<ZRError>& e) override
    {
        add("onError", { { "code", e->code() }, { "msg", e->msg() } });
    }
    void onWarn(const std::shared_ptr<ZRError>& e) override
    {
        add("onWarn", { { "code", e->code() }, { "msg", e->msg() } });
    }
    void onLoginSucceed(const std::shared_ptr<ZRUserInfo>& user) override
    {
        // Locks here and calls push, because add would lock the same non-recursive mutex again.
        // One lock over both steps means that a reader who sees the event also finds its user.
        std::lock_guard lock(mutex_);
        lastUser_ = user;
        push("onLoginSucceed", { { "userId", user->userId() }, { "token", user->token() } });
    }
    void onRegisterInfo(const std::shared_ptr<ZRRegisterInfo>& info) override
    {
        add("onRegisterInfo",
            { { "state", info->state() }, { "transProtocol", info->transProtocol() },
                { "externalServer", info->externalServer() } });
    }
    void onSIPRegister(bool registered) override { add("onSIPRegister", registered); }
    void onSIPForceClear() override { add("onSIPForceClear", nullptr); }
    void onUploadFeedback(int32_t progress) override { add("onUploadFeedback", progress); }
    void onDownloadUserImageComplete(const std::string& path) override { add("onDownloadUserImageComplete", path); }
    void onUploadUserImageComplete(const std::string& address) override { add("onUploadUserImageComplete", address); }
    void onCallIncoming(const std::shared_ptr<ZRCallInfo>& c) override { add("onCallIncoming", call(c)); }
    void onCallConnected(const std::shared_ptr<ZRCallInfo>& c) override { add("onCallConnected", call(c)); }
    void onCallPeerConnected(const std::shared_ptr<ZRCallInfo>& c) override { add("onCallPeerConnected", call(c)); }
    void onCallEnd(const std::shared_ptr<ZRCallInfo>& c) override { add("onCallEnd", call(c)); }
    void onContent(const std::shared_ptr<ZRContentInfo>& c) override
    {
        add("onContent", { { "enabled", c->enabled() }, { "type", c->type() } });
    }
    void onMicMutedShow(int32_t muted) override { add("onMicMutedShow", muted); }
    void onNetworkQuality(float quality) override { add("onNetworkQuality", quality); }

    std::vector<Event> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::string> names() const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& e : events_)
            out.push_back(e.name);
        return out;
    }
    size_t count() const
    {
        std::lock_guard lock(mutex_);
        return events_.size();
    }
    std::shared_ptr<ZRUserInfo> lastUser() const
    {
        std::lock_guard lock(mutex_);
        return lastUser_;
    }

private:
    // The err key is there only when the call info carries an error, so a comparison with the
    // whole detail also checks that there was none.
    static nlohmann::json call(const std::shared_ptr<ZRCallInfo>& c)
    {
        nlohmann::json j { { "number", c->conference_number() }, { "password", c->password() },
            { "isAudioOnly", c->isAudioOnly() } };
        if (c->err())
            j["err"] = { { "code", c->err()->code() }, { "msg", c->err()->msg() } };
        return j;
    }
    void add(const char* name, nlohmann::json detail)
    {
        std::lock_guard lock(mutex_);
        push(name, std::move(detail));
    }
    // The caller must hold mutex_. Thread flags and time are taken here, on the thread that
    // delivers the event, so they describe the delivery and not the later reading.
    void push(const char* name, nlohmann::json detail)
    {
        events_.push_back({ name, std::move(detail), engine_->isEngineThread(), foundation::RunLoop::isMainThread(),
            foundation::Clock::current().nowMicros() });
    }

    // Not owned, yet asked on each event, so the engine must outlive the last callback.
    const ZREngineObj* engine_;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::shared_ptr<ZRUserInfo> lastUser_;
};

} // namespace fenwa::test
