/*
 * Gives tests the process-wide server client, pointed at the emulator, with a recording host in
 * place of the screens and a listener that notes each callback and whether it came on the main
 * thread. SetUp clears the stored state and the client before it sets address and token; TearDown
 * clears them again, because the client outlives the fixture and would carry its state into the
 * next test. The listener guards its records with a mutex and hands out copies, so a test can read
 * them while callbacks still arrive.
 */
#pragma once

#include "RecordingHost.h"
#include "support/EmulatorFixture.h"
#include "support/ScratchSandbox.h"

#include "components/QNLogWrapper.h"
#include "components/WhiteBoardStatus.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fenwa::test {

// A listener that records every callback it gets, with the thread it came on.
class RecordingListener : public CloudManagerDelegate {
public:
    struct Call {
        std::string text; // "httpFailed 500", "didDelContact boom"
        bool onMain;
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& call : calls())
            out.push_back(call.text);
        return out;
    }
    size_t count() const { return calls().size(); }
    // Also true when nothing was recorded, so a test should check the calls as well.
    bool allOnMain() const
    {
        for (const auto& call : calls())
            if (!call.onMain)
                return false;
        return true;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        calls_.clear();
        statuses_.clear();
    }
    // The reply statuses the callbacks that carry one were given, in order.
    std::vector<int32_t> statuses() const
    {
        std::lock_guard lock(mutex_);
        return statuses_;
    }

    void httpFailed(int32_t code) override { record("httpFailed " + std::to_string(code)); }
    void didDelContact(const std::optional<std::string>& message, int32_t status) override
    {
        // The status goes in before the call is recorded. waitForCalls counts calls, so once it
        // sees this one the status is there too.
        noteStatus(status);
        record("didDelContact " + message.value_or("<none>"));
    }
    void didUpdateNetworkStatus() override { record("didUpdateNetworkStatus"); }
    void didUpdateServerStatus(int64_t status) override { record("didUpdateServerStatus " + std::to_string(status)); }
    void didUpdateRegisterStatus() override { record("didUpdateRegisterStatus"); }
    void didGetOngoingWhiteboardStatus(const std::shared_ptr<WhiteBoardStatus>& status, bool active) override
    {
        record(std::string("didGetOngoingWhiteboardStatus ")
            + (status ? (status->isstarted() ? "started" : "stopped") : "<none>") + (active ? " active" : " inactive"));
    }

    // Set it before callbacks can arrive, since writing it does not take the lock. With the name
    // "a", a text becomes "a: httpFailed 500".
    std::string name; // put before each text when set

protected:
    void noteStatus(int32_t status)
    {
        std::lock_guard lock(mutex_);
        statuses_.push_back(status);
    }
    void record(const std::string& text)
    {
        std::lock_guard lock(mutex_);
        // The thread is asked for here, inside the callback, as only the calling thread can answer
        // it.
        calls_.push_back({ name.empty() ? text : name + ": " + text, foundation::RunLoop::isMainThread() });
    }

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<int32_t> statuses_;
};

// The emulator, a fresh sandbox, and the shared server client pointed at the emulator
// with a token, with a recording host installed in place of the screens.
class ServerClientFixture : public EmulatorFixture {
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        // A fatal failure in the helper ends only the helper. The macro ends SetUp too, so the
        // resets below never run without a sandbox.
        ASSERT_NO_FATAL_FAILURE(makeScratchSandbox(sandboxRoot));
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();

        host = std::make_shared<RecordingHost>();
        CloudManagerHost::install(host);
        cloud = CloudManager::sharedInstance();
        // The shared instance may still hold what an earlier test left, so it is cleared before
        // the address, token and listener are set.
        cloud->resetForTesting();
        cloud->setServerAddress(server->address());
        cloud->setToken(token);
        listener = std::make_shared<RecordingListener>();
        cloud->addDelegate(listener);
    }
    void TearDown() override
    {
        EmulatorFixture::TearDown();
        QNLogWrapper::flush();
        cloud->resetForTesting();
        CloudManagerHost::install(nullptr);
        // The wait is a setting of the whole process; a test that shortened it, say to 0.3, must
        // not pass that on.
        HttpUtil::setWait(5.0);
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();
        removeScratchSandbox(sandboxRoot);
    }

    // Pumps the main loop until the listener has at least n calls.
    bool waitForCalls(const std::shared_ptr<RecordingListener>& who, size_t n)
    {
        // Counts from the last clear() of the listener, and more than n calls may have come by the
        // time it returns.
        return pumpUntil([&] { return who->count() >= n; });
    }

    const std::string token = "tok-7f3a9c51e2";
    std::filesystem::path sandboxRoot;
    std::shared_ptr<CloudManager> cloud;
    std::shared_ptr<RecordingListener> listener;
    std::shared_ptr<RecordingHost> host;
};

} // namespace fenwa::test
