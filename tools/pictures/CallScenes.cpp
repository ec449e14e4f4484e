// The connecting and incoming screens in their main states, driven through the call
// manager as the engine's events would drive them.
#include "Scene.h"

#include "call/BaseVideoVC.h"
#include "call/ConnectingViewController.h"
#include "call/WhiteBoardVC.h"
#include "call/audioOnlyViewController.h"
#include "call/incomingCall.h"
#include "call/whiteboard/RadioButton.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "call/whiteboard/WhiteboardViewController.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/WebView.h"
#include "zrsdk/ZREngineObj.h"

namespace pictures {

namespace {

// The engine reports nothing by itself; what is due is delivered, then the main queue runs.
std::shared_ptr<ZREngineObj> quietEngine()
{
    auto engine = GlobalManager::shareManager()->zrengiObj();
    ZRSimulation quiet;
    quiet.connectDelay.reset();
    quiet.registerAfterLogin = false;
    engine->setSimulation(quiet);
    return engine;
}

void settle(ZREngineObj& engine)
{
    for (int round = 0; round < 3; ++round) {
        engine.settle();
        foundation::RunLoop::main().runUntil([] { return foundation::globalPendingCount() == 0; }, 10);
        uitest::pump();
    }
}

// A call to 8001 dialled and connected.
void connectCall(ZREngineObj& engine, bool video)
{
    GlobalManager::shareManager()->joinMeetingWithUserName("8001", "8001", video);
    settle(engine);
    engine.script().onCallConnected(ZRCallInfo::make("8001", "", !video));
    settle(engine);
}

void endCall(ZREngineObj& engine)
{
    engine.script().onCallEnd(ZRCallInfo::make("0", "", true, ZRError::make(0, "")));
    settle(engine);
}

void sceneConnecting(Stage& stage)
{
    stage.setPrefix("call-");
    auto engine = quietEngine();
    auto manager = GlobalManager::shareManager();
    manager->joinMeetingWithUserName("8001", "8001", false);
    settle(*engine);
    stage.shootNow("connecting-dialling");
    manager->connectingViewController()->viewDidShowDisPlayName("Li Lei", std::nullopt);
    stage.shootNow("connecting-named");
    endCall(*engine);
}

void sceneIncoming(Stage& stage)
{
    stage.setPrefix("call-");
    auto engine = quietEngine();
    auto manager = GlobalManager::shareManager();
    engine->script().onCallIncoming(ZRCallInfo::make("8002", "", false));
    settle(*engine);
    stage.shootNow("incoming-video");
    endCall(*engine);

    engine->script().onCallIncoming(ZRCallInfo::make("8003", "", true));
    settle(*engine);
    manager->incomingVC()->viewDidShowDisPlayName("Wang Fang", std::nullopt, false);
    stage.shootNow("incoming-audio");
    endCall(*engine);
}

// A connected video call: the small pane in the corner slot, then beside the far end's
// thumbnail over shared content, then the far end's thumbnail alone in the corner.
void sceneVideoCall(Stage& stage)
{
    stage.setPrefix("call-");
    auto engine = quietEngine();
    auto manager = GlobalManager::shareManager();
    connectCall(*engine, true);
    auto screen = manager->baseVideoVC();
    stage.shootNow("video-connected");
    screen->whiteBoardvc()->view()->setHidden(false);
    screen->remoteDoubleTap();
    stage.shootNow("video-content-inner-slot");
    screen->hiddenLocalView();
    stage.shootNow("video-local-hidden-corner-slot");
    screen->showLocalView();
    screen->endStream();
    screen->whiteBoardvc()->view()->setHidden(true);
    endCall(*engine);
}

// The whiteboard of an audio call with each tool pop-up open, then the board of a video
// call at full size and as a thumbnail beside the small pane.
void sceneWhiteboard(Stage& stage)
{
    stage.setPrefix("call-");
    auto engine = quietEngine();
    auto manager = GlobalManager::shareManager();
    connectCall(*engine, false);
    auto board = manager->whiteManagerVC();
    auto page = board->whiteVC();
    if (auto* content = ui::SimulatedWebContent::of(*page->wbWebView()))
        content->finishLoading();
    uitest::pump();
    board->view()->setHidden(false);
    manager->audioVC()->view()->bringSubviewToFront(board->view().get());
    page->doPencil();
    stage.shootNow("whiteboard-pencil");
    page->doNitePencilLineWeight(page->nitePencilLineWightRB(4).get());
    page->doNitePencil();
    stage.shootNow("whiteboard-highlighter");
    page->doBackground();
    page->didSelectBlackBg();
    stage.shootNow("whiteboard-background");
    page->doEraser();
    stage.shootNow("whiteboard-eraser");
    endCall(*engine);

    connectCall(*engine, true);
    auto screen = manager->baseVideoVC();
    board = manager->whiteManagerVC();
    page = board->whiteVC();
    page->didGetAcsInfo(nullptr);
    board->view()->setHidden(false);
    screen->whiteBoardvc()->view()->setHidden(false);
    screen->maxWhiteboard();
    stage.shoot("whiteboard-video-full");
    page->doBack();
    stage.shoot("whiteboard-video-thumbnail");
    endCall(*engine);
}

} // namespace

std::vector<Scene> callScenes()
{
    return {
        { "connecting", Stage::Backdrop::MeetingsScreen, sceneConnecting },
        { "incoming", Stage::Backdrop::MeetingsScreen, sceneIncoming },
        { "videocall", Stage::Backdrop::MeetingsScreen, sceneVideoCall },
        { "whiteboard", Stage::Backdrop::MeetingsScreen, sceneWhiteboard },
    };
}

} // namespace pictures
