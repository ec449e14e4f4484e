// The call-history tab with its dial box, and the call detail of one peer.
#include "Scene.h"

#include "engine/GlobalManager.h"
#include "meetings/CallDetailVC.h"
#include "meetings/HistoryListViewController.h"
#include "zrsdk/ZREngineObj.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

// Alternates between waiting for background work and running the main loop, because each can give
// the other something to do. The fixed five rounds keep it from going on for ever if work keeps
// coming.
void settle()
{
    auto& loop = foundation::RunLoop::main();
    for (int i = 0; i < 5; ++i) {
        loop.runUntil([] { return foundation::globalPendingCount() == 0; }, 5);
        loop.runPending();
    }
}

// Missed, incoming and outgoing calls, one peer with several.
void fillLog()
{
    // The clock gives milliseconds, the log is kept in seconds. Times are counted back from now,
    // so the calls keep the same age whenever the pictures are taken.
    const uint64_t now = static_cast<uint64_t>(foundation::nowMillis() / 1000);
    struct Call {
        const char* peer;
        uint64_t ago;
        int64_t duration;
        int32_t status;
        int32_t dir;
        bool audio;
    };
    // Newest first, by age in seconds: ten minutes, one hour, two hours, one day, 25 hours and two
    // days. Calls that were not answered have a duration of 0. Peer 8001 appears three times,
    // which the detail scene depends on.
    const Call calls[] = {
        { "8001@conf.example", 600, 0, CallLogEntry::kMissed, CallLogEntry::kIncoming, false },
        { "8002@conf.example", 3600, 1260, CallLogEntry::kConnected, CallLogEntry::kIncoming, true },
        { "8001@conf.example", 7200, 95, CallLogEntry::kConnected, CallLogEntry::kIncoming, false },
        { "6100@conf.example", 86400, 0, CallLogEntry::kNotConnected, CallLogEntry::kOutgoing, false },
        { "8001@conf.example", 90000, 0, CallLogEntry::kMissed, CallLogEntry::kIncoming, true },
        { "6100@conf.example", 172800, 2400, CallLogEntry::kConnected, CallLogEntry::kOutgoing, false },
    };
    std::vector<std::shared_ptr<CallLogEntry>> log;
    int64_t id = 1;
    for (const auto& c : calls) {
        auto entry = std::make_shared<CallLogEntry>();
        entry->setId(id++);
        entry->setPeer(c.peer);
        entry->setStartTime(now - c.ago);
        entry->setDuration(c.duration);
        entry->setStatus(c.status);
        entry->setDir(c.dir);
        entry->setIsAudioOnly(c.audio);
        log.push_back(entry);
    }
    // Goes into the shared engine object, where the screens find it. Callers therefore fill the
    // log before they create a screen.
    GlobalManager::shareManager()->zrengiObj()->setCallLog(log);
}

// The storyboard must be registered before it can be instantiated by name. The result is a
// navigation controller, and the list is its top screen.
std::shared_ptr<HistoryListViewController> showList(Stage& stage)
{
    fillLog();
    HistoryListViewController::registerInterfaceFile();
    auto tab = std::dynamic_pointer_cast<ui::NavigationController>(
        ui::InterfaceFactory::shared().instantiateInitialViewController(HistoryListViewController::kStoryboard));
    tab->topViewController()->setTitle("Calls");
    stage.window().setRootViewController(tab);
    stage.window().layoutIfNeeded();
    settle();
    // Turns the plain pointer to the top screen into a shared one, so that the scenes can hold on
    // to it.
    return std::dynamic_pointer_cast<HistoryListViewController>(tab->topViewController()->shared_from_this());
}

void sceneHistory(Stage& stage)
{
    auto list = showList(stage);
    stage.shoot("history-tab");
    // Calls the selection handler directly, as a tap on the first row would. The picture before it
    // shows the list without a selection.
    list->didSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::forRow(0, 0));
    stage.window().layoutIfNeeded();
    settle();
    stage.shoot("history-action-row");
}

void sceneDialBox(Stage& stage)
{
    auto list = showList(stage);
    // Focus comes before the text, so that the box is photographed in its editing state.
    list->confNumberText()->becomeFirstResponder();
    list->confNumberText()->setText("8001*1234");
    stage.window().layoutIfNeeded();
    settle();
    stage.shoot("history-dial-box");
}

void sceneCallDetail(Stage& stage)
{
    fillLog();
    auto detail = std::make_shared<CallDetailVC>();
    // Must match a peer in fillLog() exactly. This one has three calls: two missed and one
    // connected.
    detail->setPeer("8001@conf.example");
    stage.window().setRootViewController(std::make_shared<ui::NavigationController>(detail));
    stage.window().layoutIfNeeded();
    settle();
    stage.shoot("call-detail");
}

} // namespace

// Lists the three scenes for the caller; a scene function without an entry here would not be run.
std::vector<Scene> historyScenes()
{
    return {
        { "history", Stage::Backdrop::White, sceneHistory },
        { "dialbox", Stage::Backdrop::White, sceneDialBox },
        { "calldetail", Stage::Backdrop::White, sceneCallDetail },
    };
}

} // namespace pictures
