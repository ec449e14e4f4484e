// The connecting and incoming screens in their main states, driven through the call
// manager as the engine's events would drive them.
#include "Scene.h"

#include "call/BaseVideoVC.h"
#include "call/ConnectingViewController.h"
#include "call/VideoFunsView.h"
#include "call/WhiteBoardVC.h"
#include "call/audioOnlyViewController.h"
#include "call/incomingCall.h"
#include "call/popPartListsViewController.h"
#include "components/ParticipantModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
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

// Call screens made for this stage, so that they observe its notification centre.
void freshCallScreens(GlobalManager& manager)
{
    manager.setVideoWindow(nullptr);
    manager.setAudioWindow(nullptr);
    manager.setBaseVideoVC(nullptr);
    manager.setAudioVC(nullptr);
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
    screen->showVideoFuns();
    stage.shootNow("video-bars-away");
    screen->showVideoFuns();
    screen->clickVorceBtn();
    screen->clickStopVideoBtn();
    settle(*engine);
    stage.shootNow("video-muted-camera-off");
    endCall(*engine);
}

std::vector<std::shared_ptr<ParticipantModel>> someParticipants()
{
    std::vector<std::shared_ptr<ParticipantModel>> out;
    for (const auto& [name, video] : std::vector<std::pair<const char*, bool>> {
             { "Wang Fang", true }, { "Lena Berg", false }, { "Li Lei", true }, { "Front desk", false },
             { "Zhao Min", false } }) {
        auto p = std::make_shared<ParticipantModel>();
        p->setName(name);
        p->setVideoMode(video);
        out.push_back(p);
    }
    return out;
}

// The participant list over each call screen, one picture for each tab.
void shootTabs(Stage& stage, popPartListsViewController& list, const std::string& name)
{
    list.showVideoList();
    stage.shootNow(name + "-video-tab");
    list.showAudioList();
    stage.shootNow(name + "-audio-tab");
    list.showVideoList();
}

void sceneParticipants(Stage& stage)
{
    stage.setPrefix("call-");
    auto engine = quietEngine();
    auto manager = GlobalManager::shareManager();
    freshCallScreens(*manager);
    manager->joinMeetingWithUserName("8001", "8001", true);
    settle(*engine);
    engine->script().onCallConnected(ZRCallInfo::make("8001", "", false));
    settle(*engine);
    auto video = manager->baseVideoVC();
    video->didFetchMcsParticipant(someParticipants());
    uitest::pump();
    shootTabs(stage, *video->popPartController(), "participants-over-video");
    endCall(*engine);

    manager->joinMeetingWithUserName("8001", "8001", false);
    settle(*engine);
    engine->script().onCallConnected(ZRCallInfo::make("8001", "", true));
    settle(*engine);
    auto audio = manager->audioVC();
    audio->didFetchMcsParticipant(someParticipants());
    uitest::pump();
    shootTabs(stage, *audio->popPartListsViewController(), "participants-over-audio");
    endCall(*engine);
}

// A connected audio call: the count shown, then muted with the loudspeaker on.
void sceneAudioCall(Stage& stage)
{
    stage.setPrefix("call-");
    auto engine = quietEngine();
    auto manager = GlobalManager::shareManager();
    freshCallScreens(*manager);
    manager->joinMeetingWithUserName("8001", "8001", false);
    settle(*engine);
    manager->audioVC()->viewDidShowDisPlayName("Li Lei", std::nullopt, "8001");
    engine->script().onCallConnected(ZRCallInfo::make("8001", "", true));
    settle(*engine);
    auto audio = manager->audioVC();
    audio->isshowMeetingManager(false);
    audio->partsNumTxt()->setText("3");
    stage.shootNow("audio-connected");
    audio->muteMic();
    audio->muteSpeaker(audio->muteSpeakerBtn().get());
    stage.shootNow("audio-muted-loudspeaker");
    endCall(*engine);
}

} // namespace

std::vector<Scene> callScenes()
{
    return {
        { "connecting", Stage::Backdrop::MeetingsScreen, sceneConnecting },
        { "incoming", Stage::Backdrop::MeetingsScreen, sceneIncoming },
        { "videocall", Stage::Backdrop::MeetingsScreen, sceneVideoCall },
        { "audiocall", Stage::Backdrop::MeetingsScreen, sceneAudioCall },
        { "participants", Stage::Backdrop::MeetingsScreen, sceneParticipants },
    };
}

} // namespace pictures
