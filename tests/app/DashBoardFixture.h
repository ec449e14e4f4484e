#pragma once

#include "support/EmulatorFixture.h"
#include "support/ScratchSandbox.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/RootNavigationViewController.h"
#include "call/SVCLayoutManager.h"
#include "components/ClientState.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fenwa::test {

// A dashboard that counts the server-status reports it hears.
class CountingDashboard : public DashBoardViewController {
public:
    void didUpdateServerStatus(int64_t) override { ++reports; }
    int reports = 0;
};

// A fresh sandbox, interface and server client, the emulator running, Wi-Fi up, the main
// window key, and a root navigation of its own that is the shared one.
class DashBoardFixture : public EmulatorFixture {
protected:
    static constexpr const char* kAccount = "wangfang";
    static constexpr const char* kPassword = "Fenwa#2024"; // of the seed accounts

    void SetUp() override
    {
        EmulatorFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeScratchSandbox(sandboxRoot));
        resetStores();
        foundation::Bundle::main().setPreferredLanguages({ "en" });
        uitest::resetInterface();
        CloudManager::sharedInstance()->resetForTesting();
        DashBoardViewController::resetForTesting();
        SVCLayoutManager::resetForTesting();
        setNetwork(foundation::ReachabilityStatus::reachableViaWiFi);
        engine()->clearOperations();
        ui::Application::shared().setDelegate(app);
        window = std::make_shared<ui::Window>();
        app->setWindow(window);
        ClientState::setMainWindow(window);
        window->makeKeyAndVisible();
        root = std::make_shared<RootNavigationViewController>();
        root->view(); // the shared root navigation from now on
    }
    void TearDown() override
    {
        // No call is left running into the next test or the end of the process.
        if (engine()->currentCall())
            engine()->hangUp();
        engine()->settle();
        DashBoardViewController::resetForTesting();
        foundation::RunLoop::main().runPending();
        root.reset();
        ClientState::setMainWindow(nullptr);
        window.reset();
        ui::Application::shared().setDelegate(static_cast<ui::ApplicationDelegate*>(nullptr));
        CloudManager::sharedInstance()->resetForTesting();
        foundation::Reachability::setSimulatedStatus(std::nullopt);
        EmulatorFixture::TearDown();
        uitest::resetInterface();
        resetStores();
        removeScratchSandbox(sandboxRoot);
    }
    static void resetStores() { resetSandboxStores(); }
    static void setNetwork(foundation::ReachabilityStatus status)
    {
        foundation::Reachability::setSimulatedStatus(status);
        NetworkStatusMonitor::getInstance()->updateNetworkStatus();
    }
    static const std::shared_ptr<ZREngineObj>& engine() { return GlobalManager::shareManager()->zrengiObj(); }
    static std::shared_ptr<CloudManager> cloud() { return CloudManager::sharedInstance(); }

    // The dashboard shown at the window's root, loaded and appeared.
    std::shared_ptr<DashBoardViewController> showDashboard()
    {
        root->gotoDashboard();
        uitest::pump();
        return root->dashBoard();
    }
    // A REST sign-in of the seed account against the emulator; its password goes to the
    // keychain, as at every sign-in.
    std::shared_ptr<LoginInfo> signIn()
    {
        return cloud()->loginWithAccount(kAccount, kPassword, server->address(), nullptr, false);
    }
    // A signed-in record held in memory without asking the server.
    void holdSignedInRecord(const std::string& serverKind = "DRB")
    {
        auto info = std::make_shared<LoginInfo>();
        info->setServer(server->address());
        info->setIsLogined(true);
        info->setAppServerType(serverKind);
        info->setDisplayName("Wang Fang");
        cloud()->setCurrentLoginInfo(info);
    }
    size_t signInRequests() const
    {
        size_t count = 0;
        for (const auto& request : server->requests("/api/rest/v2.0/login"))
            count += request.method == "PUT";
        return count;
    }
    // The names of the engine operations called so far, in order.
    static std::vector<std::string> engineCalls()
    {
        std::vector<std::string> names;
        for (const auto& op : engine()->operations())
            names.push_back(op.name);
        return names;
    }

    std::filesystem::path sandboxRoot;
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RootNavigationViewController> root;
};

} // namespace fenwa::test
