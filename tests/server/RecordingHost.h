#pragma once

#include "platform/foundation/RunLoop.h"
#include "server/CloudManagerHost.h"
#include "zrsdk/ZREngineObj.h"

#include <mutex>
#include <string>
#include <vector>

namespace fenwa::test {

// The server client's host as its own tests install it: an engine of the process (made once
// and kept, like the call manager's), the sign-in port the test sets, and a record of what
// the client asked of the screens, in order.
class RecordingHost : public CloudManagerHost {
public:
    std::shared_ptr<ZREngineObj> engine() override
    {
        static const auto* shared = new std::shared_ptr<ZREngineObj>(std::make_shared<ZREngineObj>());
        return *shared;
    }
    std::string signInPort() override
    {
        std::lock_guard lock(mutex_);
        return port_;
    }
    void setSignInPort(std::string port)
    {
        std::lock_guard lock(mutex_);
        port_ = std::move(port);
    }
    void setIsLogOff(bool value) override { note(std::string("setIsLogOff ") + (value ? "YES" : "NO")); }
    void showHint(const std::string& detail) override { noteScreen("showHint " + detail); }
    void showAlert(const std::string& message) override
    {
        noteScreen("showAlert " + message);
        std::lock_guard lock(mutex_);
        alerts_.push_back(message);
    }
    void beginRegister() override { noteScreen("beginRegister"); }

    // "setIsLogOff NO", "showHint <detail>", "showAlert <message>", "beginRegister".
    std::vector<std::string> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Whether every request for the screens came on the main thread.
    bool screenRequestsOnMain() const
    {
        std::lock_guard lock(mutex_);
        return screensOnMain_;
    }
    // The messages of the alerts asked for.
    std::vector<std::string> alerts() const
    {
        std::lock_guard lock(mutex_);
        return alerts_;
    }

private:
    void note(std::string text)
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(text));
    }
    void noteScreen(std::string text)
    {
        const bool onMain = foundation::RunLoop::isMainThread();
        note(std::move(text));
        std::lock_guard lock(mutex_);
        screensOnMain_ = screensOnMain_ && onMain;
    }

    mutable std::mutex mutex_;
    std::string port_;
    std::vector<std::string> requests_;
    std::vector<std::string> alerts_;
    bool screensOnMain_ = true;
};

} // namespace fenwa::test
