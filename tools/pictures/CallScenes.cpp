// The connecting and incoming screens in their main states, driven through the call
// manager as the engine's events would drive them.
#include "Scene.h"

#include "call/BaseVideoVC.h"
#include "call/ConnectingViewController.h"
#include "call/WhiteBoardVC.h"
#include "call/incomingCall.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/UiDriver.h"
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
    manager->joinMeetingWithUserName("8001", "8001", true);
    settle(*engine);
    engine->script().onCallConnected(ZRCallInfo::make("8001", "", false));
    settle(*engine);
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

} // namespace

std::vector<Scene> callScenes()
{
    return {
        { "connecting", Stage::Backdrop::MeetingsScreen, sceneConnecting },
        { "incoming", Stage::Backdrop::MeetingsScreen, sceneIncoming },
        { "videocall", Stage::Backdrop::MeetingsScreen, sceneVideoCall },
    };
}

} // namespace pictures
