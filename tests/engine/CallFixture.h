/*
 * Puts the application into its state after launch and lets a test move calls on step by step.
 * SetUp wires the delegate and a window, then takes the shared manager and its engine and removes
 * what an earlier test left in them. Tests script events or call the manager, run settle(), and
 * read the outcome through the helpers for windows, overlays, ringing and notifications. A derived
 * fixture must run this SetUp before its own, because the cloud manager is reset here.
 */
#pragma once

#include "support/SandboxFixture.h"

#include "app/AppDelegate.h"
#include "call/BaseVideoVC.h"
#include "call/ConnectingViewController.h"
#include "call/audioOnlyViewController.h"
#include "call/incomingCall.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SoundPlayer.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"
#include "zrsdk/ZREngineObj.h"

#include <mutex>
#include <string>
#include <vector>

namespace fenwa::test {

// The application after launch, for calls: the main window (key, with a plain screen),
// the application delegate, the call manager and its engine, which reports nothing by
// itself (tests script the far end). Notifications of calls are recorded.
class CallFixture : public SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        uitest::resetInterface();
        services::SoundPlayer::shared().reset();
        HttpUtil::setWait(1.0);
        cloud = CloudManager::sharedInstance();
        cloud->resetForTesting();

        app = std::make_shared<AppDelegate>();
        ui::Application::shared().setDelegate(app);
        window = std::make_shared<ui::Window>();
        app->setWindow(window);
        home = std::make_shared<ui::ViewController>();
        window->setRootViewController(home);
        window->makeKeyAndVisible();

        // The manager is a shared instance that outlives the test, so its windows, screens and
        // flags have to be cleared by hand below.
        manager = GlobalManager::shareManager();
        engine = manager->zrengiObj();
        // Fresh call windows and screens, and no call, for each test.
        manager->setVideoWindow(nullptr);
        manager->setAudioWindow(nullptr);
        manager->setConnectWindow(nullptr);
        manager->setCommingWindow(nullptr);
        manager->setBaseVideoVC(nullptr);
        manager->setAudioVC(nullptr);
        manager->setConnectingViewController(nullptr);
        manager->setIncomingVC(nullptr);
        manager->setWhiteManagerVC(nullptr);
        manager->setIsConferenNow(false);
        manager->setIsVideo(false);
        manager->setIsVistorMeeting(false);
        // Without a connect delay and without registration after login, a dial stays in the
        // dialling state until the test scripts the next event.
        ZRSimulation quiet;
        quiet.connectDelay.reset();
        quiet.registerAfterLogin = false;
        engine->setSimulation(quiet);
        // Cleared last, so that counts in a test do not include operations caused by the set-up.
        engine->clearOperations();

        for (const char* name : { GlobalManager::kAudioConferenceSuccess, GlobalManager::kVideoConferenceSuccess,
                 GlobalManager::kUpdateCallHistory })
            foundation::NotificationCenter::defaultCenter().addObserver(name, nullptr, [this, name](auto&&...) {
                // The list is locked on both sides, here and in postedNotifications(), as a
                // notification may be posted off the main thread.
                std::lock_guard lock(notificationsMutex);
                notifications.push_back(name);
            });
    }
    // Settling first lets queued work finish while the window, the delegate and the cloud manager
    // are still in place.
    void TearDown() override
    {
        settle();
        SandboxFixture::TearDown();
        window->setRootViewController(nullptr);
        ui::Application::shared().reset();
        cloud->resetForTesting();
        HttpUtil::setWait(5.0);
    }

    // Everything due now has happened: engine events, global work and the main queue.
    void settle()
    {
        // One pass is not enough, because main queue work can start new engine or global work: a
        // query finishes, its continuation dials, and the dial leads to an event. The number of
        // rounds is fixed, so a longer chain needs another settle().
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(engine->settle());
            ASSERT_TRUE(pumpUntil([] { return foundation::globalPendingCount() == 0; }));
            foundation::RunLoop::main().runPending();
        }
    }

    // Returns a copy made under the lock, so the caller can compare it while new notifications
    // arrive.
    std::vector<std::string> postedNotifications()
    {
        std::lock_guard lock(notificationsMutex);
        return notifications;
    }

    // The call windows that show, in a fixed order, each with its level:
    // "audio:0 connect:2000".
    std::string shownWindows()
    {
        // A window that was never made counts as not shown. The level is cut to an integer, so
        // 2000.0 is written as "2000", and the separator is added only after the first entry.
        std::string out;
        auto add = [&](const char* name, const std::shared_ptr<ui::Window>& w) {
            if (w && !w->isHidden())
                out += (out.empty() ? "" : " ") + std::string(name) + ":"
                    + std::to_string(static_cast<int>(w->windowLevel()));
        };
        add("video", manager->videoWindow());
        add("audio", manager->audioWindow());
        add("connect", manager->connectWindow());
        add("comming", manager->commingWindow());
        return out;
    }

    bool ringing() const
    {
        // Only this file name counts as ringing. Other sounds that play are ignored.
        auto playing = services::SoundPlayer::shared().playing();
        for (const auto& p : playing)
            if (p.filename() == "ringtone.wav")
                return true;
        return false;
    }

    // Texts of the progress overlays (toasts, notices) over a view, at any depth.
    static std::vector<std::string> overlayTexts(ui::View& view)
    {
        // Depth first, a view before its subviews and these in their order, so the last text comes
        // from the overlay reached last. A hidden overlay adds no text, but its subviews are still
        // searched.
        std::vector<std::string> out;
        if (auto* overlay = dynamic_cast<ui::ProgressOverlay*>(&view)) {
            if (!overlay->isHidden())
                out.push_back(overlay->labelText() + "|" + overlay->detailsLabelText());
        }
        for (const auto& sub : view.subviews()) {
            auto more = overlayTexts(*sub);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }

    std::vector<ZROperation> operationsNamed(const std::string& name) const { return engine->operationsNamed(name); }

    std::shared_ptr<CloudManager> cloud;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> home;
    std::shared_ptr<GlobalManager> manager;
    std::shared_ptr<ZREngineObj> engine;
    std::mutex notificationsMutex;
    std::vector<std::string> notifications;
};

} // namespace fenwa::test
