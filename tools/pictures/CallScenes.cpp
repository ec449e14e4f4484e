// The connecting and incoming screens in their main states, driven through the call
// manager as the engine's events would drive them.
#include "Scene.h"

#include "call/BaseVideoVC.h"
#include "call/whiteboard/RadioButton.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "call/whiteboard/WhiteboardViewController.h"
#include "call/CallSideMenuView.h"
#include "call/MeetingManagementVC.h"
#include "call/SignalViewController.h"
#include "call/VideoFunsView.h"
#include "call/VideoTopView.h"
#include "call/audioOnlyViewController.h"
#include "components/LoginInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/WebView.h"
#include "server/CloudManager.h"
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

// Meeting 8001 joined and connected, with or without video.
std::shared_ptr<ZREngineObj> connectedCall(bool video)
{
    auto engine = quietEngine();
    GlobalManager::shareManager()->joinMeetingWithUserName("8001", "8001", video);
    settle(*engine);
    engine->script().onCallConnected(ZRCallInfo::make("8001", "", !video));
    settle(*engine);
    return engine;
}

// A connected video call with the media statistics panel opened by four taps on the
// signal image, with the engine's own figures.
void sceneVideoStatistics(Stage& stage)
{
    stage.setPrefix("call-");
    auto engine = connectedCall(true);
    auto screen = GlobalManager::shareManager()->baseVideoVC();
    // The bars keep their flipped state from call to call: show them if an earlier scene hid them.
    if (screen->videoTopView()->frame().y() < 0)
        screen->showVideoFuns();
    settle(*engine);
    // The top bar over the control bar, as the bars' toggle leaves them.
    screen->view()->bringSubviewToFront(screen->videoTopView().get());
    ui::Point signal;
    if (stage.check(uitest::centreOnScreen(*screen->videoTopView()->netLbl(), signal), "signal image on screen")) {
        for (int i = 1; i <= 4; ++i)
            uitest::Finger(signal, i);
    }
    uitest::advance(1);
    settle(*engine);
    stage.check(uitest::isShown(*screen->signalvc()->view()), "statistics panel shown");
    stage.shootNow("video-statistics");
    screen->signalvc()->hiddenSignalVC();
    endCall(*engine);
}

// A connected audio-only call with the statistics side menu in audio mode.
void sceneAudioSideMenu(Stage& stage)
{
    stage.setPrefix("call-");
    auto engine = connectedCall(false);
    auto menu = CallSideMenuView::forAudioScreen();
    menu->showIn(*GlobalManager::shareManager()->audioVC()->view());
    uitest::advance(1);
    stage.shootNow("audio-statistics-side-menu");
    menu->hide();
    endCall(*engine);
}

// The conference-control overlay over a connected video call, its close button shown by
// the page.
void sceneConferenceControl(Stage& stage)
{
    stage.setPrefix("call-");
    auto account = std::make_shared<LoginInfo>();
    account->setServer("127.0.0.1:8443");
    account->setToken("picture-token");
    CloudManager::sharedInstance()->setCurrentLoginInfo(account);
    auto engine = connectedCall(true);
    auto screen = GlobalManager::shareManager()->baseVideoVC();
    screen->clickMeetingBtn();
    settle(*engine);
    auto page = screen->meetingManagementVC();
    if (auto* web = ui::SimulatedWebContent::of(*page->webKit())) {
        web->finishLoading();
        web->postMessage(MeetingManagementVC::kHandlerName, "isShowCloseIcon$true",
            ui::WebFrameInfo::mainFrame("https://127.0.0.1:8443/mobile/"));
    }
    settle(*engine);
    stage.check(!page->backBtn()->isHidden(), "close button shown");
    stage.shootNow("video-conference-control");
    page->backAction();
    endCall(*engine);
    CloudManager::sharedInstance()->setCurrentLoginInfo(nullptr);
}

// A call to 8001 dialled and connected.
void connectCall(ZREngineObj& engine, bool video)
{
    GlobalManager::shareManager()->joinMeetingWithUserName("8001", "8001", video);
    settle(engine);
    engine.script().onCallConnected(ZRCallInfo::make("8001", "", !video));
    settle(engine);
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
        { "videostatistics", Stage::Backdrop::MeetingsScreen, sceneVideoStatistics },
        { "audiosidemenu", Stage::Backdrop::MeetingsScreen, sceneAudioSideMenu },
        { "conferencecontrol", Stage::Backdrop::MeetingsScreen, sceneConferenceControl },
        { "audiocall", Stage::Backdrop::MeetingsScreen, sceneAudioCall },
        { "participants", Stage::Backdrop::MeetingsScreen, sceneParticipants },
        { "whiteboard", Stage::Backdrop::MeetingsScreen, sceneWhiteboard },
    };
}

} // namespace pictures
