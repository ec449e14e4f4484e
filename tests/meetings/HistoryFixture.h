#pragma once

#include "contacts/ContactsFixture.h"

#include "app/DashBoardViewController.h"
#include "app/RootNavigationViewController.h"
#include "engine/GlobalManager.h"
#include "meetings/HistoryListViewController.h"
#include "platform/ui/InterfaceFactory.h"
#include "meetings/CallLogEntry.h"
#include "zrsdk/ZREngineObj.h"

#include <memory>
#include <string>
#include <vector>

namespace fenwa::test {

// Account 1001 signed in against the emulator, a window, and the engine's call log under
// the test's control (nothing reported by the engine on its own).
class HistoryFixture : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        engine = GlobalManager::shareManager()->zrengiObj();
        ZRSimulation quiet;
        quiet.connectDelay.reset();
        quiet.registerAfterLogin = false;
        engine->setSimulation(quiet);
        engine->setCallLog({});
        engine->clearOperations();
        // Nobody is known to the directory unless a test says so.
        server->script("GET", "/api/rest/v2.0/users", { 200, "[]" });
        // No newer release: the meetings tab, whose view the dashboard loads, would offer it.
        server->script("GET", "/api/rest/v2.0/latestAppVersion", { 404, R"({"errorCode":4004})" });
    }
    void TearDown() override
    {
        DashBoardViewController::resetForTesting();
        foundation::RunLoop::main().runPending();
        engine->setCallLog({});
        root.reset();
        ContactsFixture::TearDown();
    }

    // The dashboard that dials for the history screens (loaded, not shown).
    std::shared_ptr<DashBoardViewController> makeDashboard()
    {
        root = std::make_shared<RootNavigationViewController>();
        root->view();
        auto dashboard = std::make_shared<DashBoardViewController>();
        dashboard->view();
        engine->clearOperations();
        return dashboard;
    }

    // The history tab as the dashboard makes it, shown in the window.
    std::shared_ptr<HistoryListViewController> showList()
    {
        HistoryListViewController::registerInterfaceFile();
        auto tab = std::dynamic_pointer_cast<ui::NavigationController>(
            ui::InterfaceFactory::shared().instantiateInitialViewController(HistoryListViewController::kStoryboard));
        navigation = tab;
        window->setRootViewController(tab);
        window->layoutIfNeeded();
        uitest::pump();
        settleAll();
        return std::dynamic_pointer_cast<HistoryListViewController>(tab->topViewController()->shared_from_this());
    }

    struct Call {
        std::string peer;
        uint64_t start = 1'700'000'000;
        int64_t duration = 60;
        int32_t status = CallLogEntry::kConnected;
        int32_t dir = CallLogEntry::kIncoming;
        bool audioOnly = false;
        std::optional<int64_t> id = 0; // 0: numbered in order
    };
    void setLog(const std::vector<Call>& calls)
    {
        std::vector<std::shared_ptr<CallLogEntry>> log;
        int64_t next = 1;
        for (const auto& call : calls) {
            auto entry = std::make_shared<CallLogEntry>();
            entry->setPeer(call.peer);
            entry->setDisplayName("name of " + call.peer);
            entry->setStartTime(call.start);
            entry->setDuration(call.duration);
            entry->setStatus(call.status);
            entry->setDir(call.dir);
            entry->setIsAudioOnly(call.audioOnly);
            entry->setId(call.id && *call.id == 0 ? std::optional<int64_t>(next) : call.id);
            ++next;
            log.push_back(entry);
        }
        engine->setCallLog(log);
    }

    std::vector<ZROperation> operationsNamed(const std::string& name) const { return engine->operationsNamed(name); }

    std::shared_ptr<ZREngineObj> engine;
    std::shared_ptr<RootNavigationViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace fenwa::test
