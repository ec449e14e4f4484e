// The dashboard's dial path: calls from the call history shown in the multi-window call
// screen, in a window of its own.
#include "app/DashBoardViewController.h"

#include "app/RootNavigationViewController.h"
#include "call/ConnectingViewController.h"
#include "call/SVCLayoutManager.h"
#include "call/VideoViewController.h"
#include "call/VideosLayoutViewController.h"
#include "call/audioOnlyViewController.h"
#include "call/incomingCall.h"
#include "call/popPartListsViewController.h"
#include "components/ConferenceModel.h"
#include "components/Conference.h"
#include "components/ConnectModel.h"
#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/QNLogWrapper.h"
#include "components/TextTools.h"
#include "components/WhiteBoardStatus.h"
#include "engine/GlobalManager.h"
#include "meetings/HistoryDetailsViewController.h"
#include "meetings/HistoryListViewController.h"
#include "meetings/JoinMeetingActionViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Paired with the 1.0 s status bar delay: both start in openVideoView, so the flip is over 0.4 s
// before the bar goes.
constexpr double kFlipSeconds = 0.6;
constexpr double kStatusBarHideDelay = 1.0;
constexpr double kWindowHideDelay = 0.3;
constexpr int32_t kAudioRotation = 180;

// The short and the long side of the layout model's landscape screen, as single precision.
struct Sides {
    float shortSide;
    float longSide;
};
// Taking the smaller and larger value makes the result independent of how the bounds are turned:
// 812 by 375 and 375 by 812 both give a short side of 375 and a long side of 812. Callers then
// pick portrait or landscape by the order in which they use the two.
Sides screenSides()
{
    const ui::Rect bounds = SVCLayoutManager::getInstance()->getFullScreenBounds();
    const auto w = static_cast<float>(bounds.width()), h = static_cast<float>(bounds.height());
    return { std::min(w, h), std::max(w, h) };
}

// Folds "no account" and "an account that is not logged in" into one null result, so callers need
// a single test.
std::shared_ptr<LoginInfo> signedInAccount()
{
    auto account = CloudManager::sharedInstance()->currentLoginInfo();
    return account && account->isLogined() ? account : nullptr;
}

// The text before the first occurrence of the character, or all of it.
std::string before(const std::string& text, char c) { return text.substr(0, text.find(c)); }

// The piece after the first "*" up to the next one; "" when there is no "*".
std::string passwordPiece(const std::string& text)
{
    // For "8001*42*7" the rest after the first star is "42*7", and cutting that at its next star
    // gives "42". Further pieces are dropped.
    const auto star = text.find('*');
    if (star == std::string::npos)
        return {};
    const auto rest = text.substr(star + 1);
    return before(rest, '*');
}

} // namespace

// --- Call window ---

std::shared_ptr<VideosLayoutViewController> DashBoardViewController::videosLayoutVC() const
{
    // The root navigation owns the screen, not the dashboard, so it outlives any one dashboard. It
    // is null until initVideoView has run, which is why callers here test it before use.
    return RootNavigationViewController::sharedInstance()->videosLayoutVC();
}

std::shared_ptr<ui::Window> DashBoardViewController::videoWindow() const
{
    return RootNavigationViewController::sharedInstance()->videoWindow();
}

// Makes the screen before the window, because the window takes the screen's view as its subview.
// Each is built only when the root navigation has none yet, so a repeated call reuses both and
// just empties the conference table again.
void DashBoardViewController::initVideoView()
{
    auto root = RootNavigationViewController::sharedInstance();
    const Sides sides = screenSides();
    auto screen = root->videosLayoutVC();
    if (!screen) {
        screen = std::make_shared<VideosLayoutViewController>();
        root->setVideosLayoutVC(screen);
        const ui::Rect bounds = SVCLayoutManager::getInstance()->getFullScreenBounds();
        // The screen is laid out in landscape, long side across: 812 wide and 375 high on a 375 by
        // 812 display.
        screen->view()->setFrame(ui::Rect(bounds.x(), bounds.y(), sides.longSide, sides.shortSide));
    }
    if (!root->videoWindow()) {
        auto window = std::make_shared<ui::Window>();
        // Hidden from the start; openVideoView is what brings it up.
        window->setHidden(true);
        root->setVideoWindow(window);
        window->setUserInteractionEnabled(true);
        window->setBackgroundColor(ui::Color::whiteColor());
        // A quarter turn, pi / 2 or 90 degrees. The window itself has the portrait size, for
        // example 375 by 812, while the screen inside is 812 by 375, so the two sizes fit only
        // because of this rotation. Change the transform and both frames together.
        window->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
        window->setFrame(ui::Rect(0, 0, sides.shortSide, sides.longSide));
        window->addSubview(screen->view());
    }
    // Outside both conditions, so stored ConferenceModel rows are cleared on every call, even when
    // the screen and window already existed.
    DBManager::sharedInstance()->cleanTableData<ConferenceModel>();
}

// Does nothing until initVideoView has made the window. The window is unhidden before the flip so
// that the transition has something visible to turn.
void DashBoardViewController::openVideoView()
{
    auto window = videoWindow();
    if (!window)
        return;
    window->setHidden(false);
    // Keeps the display from sleeping during a call. closeVideoView turns the timer back on, so
    // the two calls belong together.
    ui::Application::shared().setIdleTimerDisabled(true);
    if (auto screen = videosLayoutVC())
        screen->initShowPreview();
    ui::View::transition(*window, kFlipSeconds,
        ui::AnimationOption::TransitionFlipFromRight | ui::AnimationOption::CurveEaseInOut, [] { });
    // The delayed step holds only a weak reference: it neither keeps a dashboard alive after
    // sign-out nor runs on one that is gone.
    std::weak_ptr<DashBoardViewController> weak = self();
    foundation::dispatchMainAfter(kStatusBarHideDelay, [weak] {
        if (auto dashboard = weak.lock())
            dashboard->statusBarHidden();
    });
}

void DashBoardViewController::statusBarHidden() { ui::Application::shared().setStatusBarHidden(true); }

// Restores the status bar and idle timer at once, but leaves the window up for another 0.3 s.
// Calling it with no window open is fine, since the later step tests for one.
void DashBoardViewController::closeVideoView()
{
    enterConf_.reset();
    // The callee is cleared on the recorded dashboard, which may be a different object from this
    // one; the conference above is cleared on this one.
    if (auto recorded = getInstance())
        recorded->setP2pCalledPerson(nullptr);
    auto& app = ui::Application::shared();
    app.setStatusBarHidden(false);
    app.setIdleTimerDisabled(false);
    std::weak_ptr<DashBoardViewController> weak = self();
    foundation::dispatchMainAfter(kWindowHideDelay, [weak] {
        if (auto dashboard = weak.lock())
            dashboard->videoWindowHidden();
    });
}

// Looks the window up when the delay has passed instead of capturing it earlier. The window is
// hidden, not released, so the next openVideoView can show it again.
void DashBoardViewController::videoWindowHidden()
{
    if (auto window = videoWindow())
        window->setHidden(true);
}

// --- Dial ---

std::shared_ptr<Conference> DashBoardViewController::conferenceForDial(const std::string& number, const Contact* callee)
{
    auto conf = std::make_shared<Conference>();
    // A known callee wins: its name and call number fill the conference, the dialled text is
    // ignored and no password is set.
    if (callee) {
        conf->setName(callee->name());
        conf->setNumericId(texttools::intValue(callee->callNumber()));
        return conf;
    }
    // "number", "number*password" or, for a visitor, either followed by "@" and the server.
    const std::string dialled = number.find('@') != std::string::npos ? before(number, '@') : number;
    // For "8001*42@host" the dialled part is "8001*42", which gives the name "8001", the password
    // "42" and the numeric id 8001.
    conf->setName(before(dialled, '*'));
    // Without a star the password is left untouched, not set to an empty text; "8001*" does set an
    // empty one.
    if (dialled.find('*') != std::string::npos)
        conf->setConfPassword(passwordPiece(dialled));
    conf->setNumericId(texttools::integerValue(conf->name()));
    return conf;
}

// Prepares the call screen first, then hands the call to the engine, by dialOut with video or
// joinConference without. The engine receives the number text whole, including any "*" and "@"
// parts; the split in conferenceForDial only serves what the screen shows.
void DashBoardViewController::dialCall(
    const std::string& number, bool withVideoEnable, const std::shared_ptr<Conference>& conf)
{
    auto account = signedInAccount();
    if (!account)
        return;
    // Stores exactly what the caller gave, possibly null. A conference built here from the callee
    // or the text goes to the screen but is not kept in this field.
    enterConf_ = conf;
    auto shown = conf ? conf : conferenceForDial(number, p2pCalledPerson_.get());
    QNLogWrapper::logInfo("itemConf==1 " + shown->name());
    auto screen = videosLayoutVC();
    if (screen)
        screen->initConfView(shown, 0);
    // Tested only after the screen is set up, so an empty number still shows the conference but
    // starts no call.
    if (number.empty())
        return;
    const auto& engine = GlobalManager::shareManager()->zrengiObj();
    if (withVideoEnable) {
        // The window opens before the video views are read, and both views reach the engine before
        // dialOut, so they are in place when the call starts. If initVideoView has not run, no
        // window shows, yet the dial still goes out.
        openVideoView();
        // Only the first remote view is handed over, in step with the limit of one received video
        // set below. An empty list would make front() undefined, hence the test.
        if (screen && !screen->remotePeopleVideoViewList().empty())
            engine->setRemoteVideoWindow(screen->remotePeopleVideoViewList().front()->videoView());
        if (screen && screen->localPeopleVideoView())
            engine->setLocalVideoWindow(screen->localPeopleVideoView()->videoView());
        engine->enableCamera(true);
        engine->enableMic(true);
        engine->setMaxRecvVideo(1);
        engine->switchCamera();
        engine->dialOut(number, true);
    } else {
        // The audio path never opens the call window. It turns the camera off, keeps the
        // microphone on and joins under the account's display name.
        engine->enableCamera(false);
        engine->enableMic(true);
        engine->switchCamera();
        engine->setDeviceRotation(kAudioRotation);
        engine->joinConference(number, account->displayName(), "");
    }
}

// --- Layout and content notifications ---

void DashBoardViewController::observeCallNotifications()
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Drops earlier registrations under this object first, so calling this method twice does not
    // deliver each notification twice. Observers added elsewhere with the same owner must
    // therefore be registered after this call.
    center.removeObserver(this);
    std::weak_ptr<DashBoardViewController> weak = self();
    using Handler = void (DashBoardViewController::*)(const foundation::Notification&);
    // Binds a member function to a notification name through a weak reference, so an observer
    // never keeps the dashboard alive. The two content handlers take no notification and so are
    // registered by hand.
    auto observe = [&](const char* name, Handler handler) {
        center.addObserver(name, nullptr, [weak, handler](const foundation::Notification& note) {
            if (auto dashboard = weak.lock())
                ((*dashboard).*handler)(note);
        }, this);
    };
    center.addObserver("INCOMING_CONTENT", nullptr, [weak](const foundation::Notification&) {
        if (auto dashboard = weak.lock())
            dashboard->onIncomingContent();
    }, this);
    center.addObserver("INCOMING_CONTENT_CLOSED", nullptr, [weak](const foundation::Notification&) {
        if (auto dashboard = weak.lock())
            dashboard->onIncomingContentClosed();
    }, this);
    observe("REFRESH_LAYOUT", &DashBoardViewController::onRefreshLayout);
    observe("RESOLUTION_CHANGED", &DashBoardViewController::onResolutionChanged);
    observe("REFRESH_ACTIVE_SPEAKER", &DashBoardViewController::onRefreshActiveSpeaker);
    observe("CHANNEL_STATUS_CHANGED", &DashBoardViewController::onChannelStatusChanged);
    observe("DISPLAYNAME_UPDATE", &DashBoardViewController::onDisplayNameUpdate);
    // The engine's preview notice needs nothing here.
    center.addObserver("LAL_NTF_SHOW_PREVIEW", nullptr, [](const foundation::Notification&) { }, this);
}

// This and the next four handlers pass the notification on unchanged and keep no state here; the
// shared layout manager decides what to redraw.
void DashBoardViewController::onRefreshLayout(const foundation::Notification& note)
{
    SVCLayoutManager::getInstance()->onSvcRefreshLayout(note);
}

void DashBoardViewController::onResolutionChanged(const foundation::Notification& note)
{
    SVCLayoutManager::getInstance()->onSvcResolutionChanged(note);
}

void DashBoardViewController::onRefreshActiveSpeaker(const foundation::Notification& note)
{
    SVCLayoutManager::getInstance()->onSvcRefreshActiveSpeaker(note);
}

void DashBoardViewController::onChannelStatusChanged(const foundation::Notification& note)
{
    SVCLayoutManager::getInstance()->onSvcChannelStatusChanged(note);
}

void DashBoardViewController::onDisplayNameUpdate(const foundation::Notification& note)
{
    SVCLayoutManager::getInstance()->onSvcDisplayNameUpdate(note);
}

void DashBoardViewController::onIncomingContent()
{
    SVCLayoutManager::getInstance()->onIncomingContent();
    // The layout manager hears of the content first; the buttons are then hidden if the call
    // screen exists.
    if (auto screen = videosLayoutVC())
        screen->hideVideoBtns();
}

void DashBoardViewController::onIncomingContentClosed() { SVCLayoutManager::getInstance()->onIncomingContentClosed(); }

void DashBoardViewController::didGetOngoingWhiteboardStatus(const std::shared_ptr<WhiteBoardStatus>&, bool active)
{
    // Only the end of a whiteboard matters here: the local and remote video displays are then
    // updated on the call screen. The status object itself is not read.
    if (active)
        return;
    if (auto screen = videosLayoutVC()) {
        screen->showLocalVideo(false);
        screen->showRemoteVideo();
    }
}

// --- Join-now sheet ---

void DashBoardViewController::showJoinMeetingView()
{
    // The sheet is made on first use and kept, but its frame is set at each showing, so it follows
    // the current size of the dashboard's view.
    if (!joinMeeting_)
        joinMeeting_ = std::make_shared<JoinMeetingActionViewController>();
    auto& root = *view();
    auto sheet = joinMeeting_->view();
    sheet->setFrame(ui::Rect(0, 0, root.bounds().width(), root.bounds().height()));
    root.addSubview(sheet);
}

void DashBoardViewController::hideJoinMeetingView()
{
    // Asks whether the view is loaded first, so that hiding does not load a view merely to remove
    // it. The controller stays for the next showing.
    if (!joinMeeting_ || !joinMeeting_->isViewLoaded())
        return;
    if (auto sheet = joinMeeting_->viewIfLoaded(); sheet && sheet->superview())
        sheet->removeFromSuperview();
}

// --- Audio whiteboard ---

void DashBoardViewController::showAudioWhiteboard()
{
    QNLogWrapper::logInfo("showAudioWhiteboard");
    ui::Application::shared().setStatusBarHidden(true);
}

void DashBoardViewController::hideAudioWhiteboard(bool reload)
{
    QNLogWrapper::logInfo("hideAudioWhiteboard");
    ui::Application::shared().setStatusBarHidden(false);
    if (audioOnly_ && audioOnly_->showWhiteboardView())
        audioOnly_->showWhiteboardView()->setHidden(reload);
}

void DashBoardViewController::removeWhiteboardView()
{
    // Detaches the view before dropping the reference, since the superview would otherwise go on
    // holding and showing it.
    if (audioWhiteboard_)
        audioWhiteboard_->removeFromSuperview();
    audioWhiteboard_.reset();
}

// --- The older presentation ---

void DashBoardViewController::showConnectingView(int32_t, const std::shared_ptr<ConnectModel>& model, bool video)
{
    if (auto screen = videosLayoutVC())
        screen->hideButtonBar();
    // Reused by later calls until clearConnectingView drops it; after that a new one is built.
    if (!connecting_)
        connecting_ = std::make_shared<ConnectingViewController>(ConnectingViewController::kNibName);
    const Sides sides = screenSides();
    connecting_->view()->setFrame(ui::Rect(0, 0, sides.shortSide, sides.longSide));
    view()->addSubview(connecting_->view());
    // Without a model both name and picture are passed as absent values, not as empty texts.
    connecting_->viewDidShow(false, model ? std::optional(model->name()) : std::nullopt,
        model ? std::optional(model->imageURL()) : std::nullopt, video);
    ui::Application::shared().setIdleTimerDisabled(true);
}

void DashBoardViewController::showInComingCallView(int32_t, const std::shared_ptr<ConnectModel>& model, bool video)
{
    if (auto screen = videosLayoutVC())
        screen->hideButtonBar();
    if (!incoming_)
        incoming_ = std::make_shared<::incomingCall>(incomingCall::kNibName);
    // Takes the dashboard view's own frame, unlike the connecting and audio screens, which are
    // sized in portrait from the layout model's bounds.
    incoming_->view()->setFrame(view()->frame());
    view()->addSubview(incoming_->view());
    incoming_->viewDidShow(false, model ? std::optional(model->callNumber()) : std::nullopt,
        model ? std::optional(model->name()) : std::nullopt, video);
    ui::Application::shared().setIdleTimerDisabled(true);
    showBadge();
}

void DashBoardViewController::showAudioOnlyCallView(const std::shared_ptr<ConnectModel>&)
{
    // The model argument is unnamed and has no effect; the screen is merely created if needed,
    // sized in portrait and added.
    if (!audioOnly_)
        audioOnly_ = std::make_shared<::audioOnlyViewController>();
    const Sides sides = screenSides();
    audioOnly_->view()->setFrame(ui::Rect(0, 0, sides.shortSide, sides.longSide));
    view()->addSubview(audioOnly_->view());
}

void DashBoardViewController::showAudio()
{
    // The audio screen is added immediately, while the call window hides 0.3 s later. Closing also
    // forgets the conference and callee, but audioModel_ is left alone.
    closeVideoView();
    showAudioOnlyCallView(audioModel_);
}

// Takes down every screen of the older presentation and drops it, so the next call starts with new
// controllers. Testing viewIfLoaded avoids loading a view just to remove it, and views leave their
// superview before the controllers are released.
void DashBoardViewController::clearConnectingView()
{
    // The casts bring both pointers to their common base so that one loop can handle them; a null
    // entry is skipped.
    for (auto* screen : { static_cast<ui::ViewController*>(connecting_.get()), static_cast<ui::ViewController*>(incoming_.get()) })
        if (screen && screen->viewIfLoaded())
            screen->viewIfLoaded()->removeFromSuperview();
    connecting_.reset();
    incoming_.reset();
    if (audioOnly_) {
        // The participant pop-up is removed on its own, and before audioOnly_ is reset, because it
        // is reached through that controller.
        if (auto popUp = audioOnly_->popPartListsViewController(); popUp && popUp->viewIfLoaded())
            popUp->viewIfLoaded()->removeFromSuperview();
        if (audioOnly_->viewIfLoaded())
            audioOnly_->viewIfLoaded()->removeFromSuperview();
        audioOnly_.reset();
    }
    // The multi-window screen belongs to the root navigation and is kept; only its pop-up goes.
    if (auto screen = videosLayoutVC())
        if (auto popUp = screen->popPartController(); popUp && popUp->viewIfLoaded())
            popUp->viewIfLoaded()->removeFromSuperview();
}

void DashBoardViewController::cancelCall()
{
    clearConnectingView();
    enterConf_.reset();
    // Withdraws notifications that are scheduled but not yet delivered, so none appears for a call
    // already cancelled. callReleased does not do this.
    services::UserNotificationCenter::current().removeAllPendingRequests();
    callReleasedSteps();
}

void DashBoardViewController::callReleased(const foundation::Notification&)
{
    // Back to portrait before the call views are taken down, as the dashboard is used upright.
    ui::DeviceOrientationCenter::shared().setOrientation(ui::DeviceOrientation::Portrait);
    clearConnectingView();
    enterConf_.reset();
    callReleasedSteps();
}

void DashBoardViewController::callReleasedSteps()
{
    // Closes through the recorded dashboard and then through this one. When they are the same
    // object the second call repeats the same settings and queues one more hide, which changes
    // nothing.
    if (auto recorded = getInstance())
        recorded->closeVideoView();
    closeVideoView();
    SVCLayoutManager::getInstance()->closeLayout();
    refreshCallRecordList();
}

// Counterpart of callReleasedSteps: the waiting screens go first, then the layout opens and the
// call screen's buttons return.
void DashBoardViewController::showTalkingView()
{
    clearConnectingView();
    SVCLayoutManager::getInstance()->openLayout();
    if (auto screen = videosLayoutVC())
        screen->showButtonBar();
}

void DashBoardViewController::refreshCallRecordList()
{
    // Either history screen may not exist yet, so each is tested. The dot is refreshed even when
    // neither does.
    if (auto list = HistoryListViewController::sharedInstance())
        list->loadData();
    if (auto details = HistoryDetailsViewController::sharedInstance())
        details->update();
    showBadge();
}

void DashBoardViewController::incomingCall(const foundation::Notification&)
{
    if (!signedInAccount())
        return;
    // The call is counted as missed as soon as it arrives, before anyone can answer;
    // releaseMissingCallFlag is the way to take it back. Nothing is counted while signed out.
    retainMissingCallFlag();
    callStartTimeStamp_ = foundation::nowMillis();
    // Dismisses the keyboard if a field in the dashboard is being edited.
    view()->endEditing(true);
}

std::shared_ptr<ui::Image> DashBoardViewController::imageFromColor(
    const ui::Color& color, const ui::Size& size, double cornerRadius)
{
    // Draws at a scale of 1, so a size of 10 by 10 gives 10 by 10 pixels. The area outside the
    // rounded corners is not painted.
    ui::GraphicsContext context(size, 1.0);
    context.setFillColor(color);
    ui::BezierPath::roundedRect(ui::Rect(0, 0, size.width, size.height), cornerRadius).fill(context);
    return context.makeImage();
}
