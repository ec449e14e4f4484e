#pragma once

#include "controls/AppWindowFixture.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/signin/LoginViewController.h"
#include "components/AccountPassword.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "controls/KWAlertView.h"
#include "controls/KWAlertViewStack.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/TrustStore.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"
#include "zrsdk/ZREngineObj.h"

#include <memory>
#include <string>
#include <vector>

namespace fenwa::test {

// The sign-in screens' world: the main window of an application delegate, a network, a
// running server emulator that the client trusts, a call manager without a sign-in's
// inputs and an engine that has recorded nothing.
class SignInFixture : public AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
        setNetwork(true);
        server = std::make_unique<emulator::Emulator>();
        server->start();
        foundation::TrustStore::setCAFile(server->caFile());
        // A launch in an earlier test may have given the engine the bundle's authorities.
        engine()->setRootCA(server->caFile());
        CloudManager::sharedInstance()->resetForTesting();
        ui::Application::shared().setDelegate(app);
        app->setWindow(window);
        auto manager = GlobalManager::shareManager();
        manager->setServer("");
        manager->setPort("");
        manager->setAccount("");
        manager->setPwd("");
        manager->setAppServerType("");
        manager->setChangeMinePwdVC(false);
        manager->setIsLogOff(true);
        LoginViewController::resetAutomaticSignInForTesting();
        engine()->clearOperations();
    }
    void TearDown() override
    {
        // Alerts a test left open would cover the next test's window.
        for (auto alerts = KWAlertViewStack::sharedInstance().alertViews(); auto& alert : alerts)
            alert->dismiss();
        uitest::advance(1);
        navigation.reset();
        window->setRootViewController(nullptr);
        uitest::pump();
        engine()->avlogout();
        engine()->settle(5);
        pumpUntil([] { return foundation::globalPendingCount() == 0; });
        ui::Application::shared().setDelegate(static_cast<ui::ApplicationDelegate*>(nullptr));
        CloudManager::sharedInstance()->resetForTesting();
        foundation::Reachability::setSimulatedStatus(std::nullopt);
        server->stop();
        foundation::TrustStore::setCAFile("");
        foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
        AppWindowFixture::TearDown();
    }

    static const std::shared_ptr<ZREngineObj>& engine() { return GlobalManager::shareManager()->zrengiObj(); }
    static std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

    static void setNetwork(bool up)
    {
        foundation::Reachability::setSimulatedStatus(up ? foundation::ReachabilityStatus::reachableViaWiFi
                                                        : foundation::ReachabilityStatus::notReachable);
        NetworkStatusMonitor::getInstance()->updateNetworkStatus();
    }

    // The stored account of an earlier sign-in, with its password in the keychain.
    static void storeAccount(const std::string& server, const std::string& account, const std::string& password)
    {
        LoginInfo info;
        info.setAccountId(1002);
        info.setServer(server);
        info.setAccount(account);
        ASSERT_TRUE(DBManager::sharedInstance()->saveData(info));
        ASSERT_TRUE(AccountPassword::store(1002, password));
    }

    // The screen at the root of a navigation at the window's root, shown.
    template <class T> std::shared_ptr<T> showAtRoot(std::shared_ptr<T> screen)
    {
        navigation = std::make_shared<ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        uitest::pump();
        return screen;
    }
    // Pushed over a plain first screen, so that it can pop.
    template <class T> std::shared_ptr<T> push(std::shared_ptr<T> screen)
    {
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        window->setRootViewController(navigation);
        navigation->pushViewController(screen, false);
        uitest::pump();
        return screen;
    }

    // The operations of that name the engine was sent, with their arguments.
    static std::vector<nlohmann::json> sent(const std::string& name)
    {
        std::vector<nlohmann::json> out;
        for (auto& op : engine()->operations())
            if (op.name == name)
                out.push_back(op.args);
        return out;
    }
    std::vector<std::string> requestPaths() const
    {
        std::vector<std::string> out;
        for (auto& r : server->requests())
            out.push_back(r.method + " " + r.path);
        return out;
    }
    bool dashboardShown() const
    {
        return dynamic_cast<DashBoardViewController*>(window->rootViewController().get()) != nullptr;
    }
    static bool shows(const std::string& text) { return uitest::findByText(text) != nullptr; }

    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::unique_ptr<emulator::Emulator> server;
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace fenwa::test
