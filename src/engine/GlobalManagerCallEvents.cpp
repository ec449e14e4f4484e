// The call manager's answers to the engine's call events: connected, content, host mute,
// network quality, end and forced sign-out.

#include "engine/GlobalManager.h"

#include "app/AppDelegate.h"
#include "call/BaseVideoVC.h"
#include "call/CallControlLook.h"
#include "call/MeetingManagementVC.h"
#include "call/VideoFunsView.h"
#include "call/VideoTopView.h"
#include "call/WhiteBoardVC.h"
#include "call/audioOnlyViewController.h"
#include "call/popPartListsViewController.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "call/whiteboard/WhiteboardViewController.h"
#include "components/AcsInfo.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/Utils.h"
#include "components/WhiteBoardStatus.h"
#include "components/ZRUtils.h"
#include "controls/TotastView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <cmath>
#include <cstdlib>

namespace {

// Settings that last only while the same conference is joined again: onCallConnected removes them
// when the connected number differs from the stored one.
constexpr const char* kPenKeys[] = { "pencil_color", "pencil_weight_line", "nite_pencil_color",
    "nite_pencil_weight_line" };

// Builds the room text shared by the account lookup and the whiteboard status query, so both ask
// about the same room. Number 123456 with password 99 gives "123456*99"; an empty password gives
// "123456" with no star.
std::string conferenceText(const std::string& number, const std::string& password)
{
    return password.empty() ? number : number + "*" + password;
}

// Accepts the full room text because strtoll stops at the first character that is not a digit:
// "123456*99" yields the numeric id 123456. Text that does not start with a number yields 0.
std::shared_ptr<Conference> makeConference(const std::string& text, const std::string& password)
{
    auto conference = std::make_shared<Conference>();
    conference->setNumericId(std::strtoll(text.c_str(), nullptr, 10));
    conference->setConfPassword(password);
    return conference;
}

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// Null is accepted, so hideCallScreens can run for a screen that has no timer.
void stopTimer(const std::shared_ptr<foundation::Timer>& timer)
{
    if (timer)
        timer->invalidate();
}

} // namespace

// The number is cast without a range check, so callers must pass a value the enum defines. The
// handlers here use 1 for portrait and 3 or 4 when the video screen comes up.
void GlobalManager::setDeviceOrientation(int value)
{
    ui::Application::shared().setDeviceOrientation(static_cast<ui::InterfaceOrientation>(value));
}

// Needs the main thread, as it touches views. If there is no key window, root controller or view,
// the notice is dropped and not kept for later.
void GlobalManager::showNotice(const std::string& noticeText)
{
    auto key = ui::Application::shared().keyWindow();
    auto root = key ? key->rootViewController() : nullptr;
    if (root && root->view())
        TotastView::showToastErrorImg(noticeText, *root->view());
}

// ---- Connected ----

void GlobalManager::onCallConnected(const std::shared_ptr<ZRCallInfo>& call)
{
    // Without call details there is no number to store or show, so the state of the previous call
    // stays as it is.
    if (!call)
        return;
    const std::string number = call->conference_number();
    const std::string secret = call->password();
    const bool video = !call->isAudioOnly();
    // Stored before the main-thread block is queued. onContent later rebuilds the room text from
    // this number and password, and several handlers choose the audio or video screen by
    // isVideo().
    setConferenID(number);
    setPassword(secret);
    setIsVideo(video);

    auto& defaults = foundation::UserDefaults::standard();
    auto old = defaults.string(kOldConfIDKey);
    // Three cases: no stored number counts as a different conference but leaves the pen settings
    // alone; the same number keeps them; another number replaces the stored one and removes them.
    // After 1001, joining 1001 again keeps the pen colour, while joining 1002 drops it.
    if (!old) {
        setIsDifferentConf(true);
        defaults.setString(kOldConfIDKey, number);
    } else if (*old == number) {
        setIsDifferentConf(false);
    } else {
        setIsDifferentConf(true);
        defaults.setString(kOldConfIDKey, number);
        for (const char* key : kPenKeys)
            defaults.remove(key);
    }
    defaults.synchronize();

    const std::string room = conferenceText(number, secret);
    auto cloud = CloudManager::sharedInstance();
    // Set ahead of the queued block, because the audio branch there reads it back through
    // acsInfo() and hands it to the whiteboard page.
    cloud->setAcsInfo(cloud->getLoginAcsInfo(room));
    auto conference = makeConference(room, secret);

    if (!video)
        Utils::setReceiver();
    else if (Utils::isHeadSetPlugging())
        Utils::setReceiver();
    else
        Utils::setSpeaker();

    // Read now and captured by value, so the block works with the visitor state at the moment of
    // connecting, even if another call start changes it before the block runs.
    const bool visitor = isVistorMeeting();
    auto self = shared_from_this();
    foundation::dispatchMain([self, video, number, conference, visitor] {
        ZRUtils::stopSound();
        const bool micOn = self->zrengiObj_->micEnabled();
        // The accessor builds a new board if onCallEnd dropped the last one. There is one board
        // view for both kinds of call, so it is attached, still hidden, to whichever screen this
        // call uses.
        auto board = self->whiteManagerVC()->view();
        if (!video) {
            auto audio = self->audioVC();
            audio->muteLabel()->setHidden(micOn);
            CallControlLook::showMic(*audio->muteMicLabel(), *audio->muteMicBtn(), micOn);
            CallControlLook::showSpeaker(*audio->muteSpeakerBtn(), *audio->AnswerLbl(), false);
            board->setHidden(true);
            audio->view()->addSubview(board);
            self->commingWindow()->setHidden(true);
            self->connectWindow()->setHidden(true);
            self->videoWindow()->setHidden(true);
            self->audioWindow()->setHidden(false);
            audio->setSipName(number);
            foundation::NotificationCenter::defaultCenter().post(kAudioConferenceSuccess);
            // An audio call prepares its whiteboard page right away. A video call leaves that to
            // onContent, which sets the same two things before it shows the board.
            auto page = self->whiteManagerVC()->whiteVC();
            page->setConf(conference);
            page->didGetAcsInfo(CloudManager::sharedInstance()->acsInfo());
            return;
        }
        auto screen = self->baseVideoVC();
        board->setHidden(true);
        screen->view()->addSubview(board);
        self->audioWindow()->setHidden(true);
        self->videoWindow()->setHidden(false);
        self->commingWindow()->setHidden(true);
        self->connectWindow()->setHidden(true);
        AppDelegate* app = AppDelegate::shared();
        if (app)
            app->setAllowRotation(true);
        // The condition covers the whole "app && orient() == 4" test: orientation 4 turns to 3,
        // and every other value, or no app delegate, turns to 4.
        setDeviceOrientation(app && app->orient() == 4 ? 3 : 4);
        screen->videoTopView()->confLbl()->setText(number);
        auto funs = screen->videoFunsView();
        CallControlLook::showMic(*funs->vorceLbl(), *funs->vorceBtn(), micOn);
        // The microphone look comes from the engine, but the camera is drawn as on without asking:
        // the call starts all enable it before they dial or answer.
        CallControlLook::showCamera(*funs->stopVideoLbl(), *funs->stopVideoBtn(), true);
        screen->showVideoFuns();
        auto info = CloudManager::sharedInstance()->currentLoginInfo();
        // Meeting controls need three things together: a KSV server login, the controllable flag
        // that storeControllable saved before the call, and a user who did not join as a visitor.
        const bool control = info && info->appServerType() == kKSVServerType
            && foundation::UserDefaults::standard().boolean(kControllableKey) && !visitor;
        funs->meetingBtn()->setHidden(!control);
        funs->meetingLbl()->setHidden(!control);
        ui::Rect frame = funs->frame();
        // The bar is 445 wide with the meeting button and 350 without it. Only the size changes;
        // the origin read from the current frame is kept.
        frame.size = ui::Size{control ? 445.0 : 350.0, 100};
        funs->setFrame(frame);
        foundation::NotificationCenter::defaultCenter().post(kVideoConferenceSuccess);
    });
}

// ---- Content ----

void GlobalManager::onContent(const std::shared_ptr<ZRContentInfo>& content)
{
    if (!content)
        return;
    QNLogWrapper::logInfo(std::string("infoEnabled:") + (content->enabled() ? "YES" : "NO")
        + " infoType:" + std::to_string(content->type()));
    auto self = shared_from_this();
    // Content has ended, so the board, the stream and the content pane are all put away, whatever
    // type the event carries. The pane is checked for null because initVideoWindow creates it, and
    // an audio call may never have run that.
    if (!content->enabled()) {
        foundation::dispatchMain([self] {
            auto screen = self->baseVideoVC();
            if (self->isVideo())
                screen->maxWhiteboard();
            self->whiteManagerVC()->view()->setHidden(true);
            screen->endStream();
            if (auto pane = screen->whiteBoardvc())
                pane->view()->setHidden(true);
        });
        return;
    }
    if (content->type() == ZRContentInfo::kWhiteboard) {
        const std::string secret = password();
        const std::string room = conferenceText(conferenID(), secret);
        auto conference = makeConference(room, secret);
        // The event alone does not open the board. The server must also report a started
        // whiteboard for the room, and a missing status counts as not started.
        auto status = CloudManager::sharedInstance()->getOngingWhiteBoardStatus(room);
        const bool started = status && status->isstarted();
        QNLogWrapper::logInfo(std::string(" WhiteBoardStatus.isstarted:") + (started ? "YES" : "NO") + " ");
        if (!started)
            return;
        foundation::dispatchMain([self, conference] {
            auto board = self->whiteManagerVC();
            // A repeated event for a board already on screen stops here, so the page is not loaded
            // again under the user.
            if (!board->view()->isHidden())
                return;
            board->whiteVC()->setConf(conference);
            board->whiteVC()->didGetAcsInfo(CloudManager::sharedInstance()->acsInfo());
            board->view()->setHidden(false);
            if (self->isVideo()) {
                auto screen = self->baseVideoVC();
                if (auto pane = screen->whiteBoardvc())
                    pane->view()->setHidden(false);
                screen->maxWhiteboard();
            } else {
                // In an audio call the board is a subview of the audio screen, so it has to be
                // raised above its siblings to be seen.
                self->audioVC()->view()->bringSubviewToFront(board->view().get());
            }
        });
        return;
    }
    // Shared content has a pane only on the video screen, so the event is ignored in an audio
    // call. The hidden test below makes remoteDoubleTap run once for each change from hidden to
    // shown, not once for each event.
    if (content->type() == ZRContentInfo::kContent && isVideo()) {
        foundation::dispatchMain([self] {
            auto screen = self->baseVideoVC();
            auto pane = screen->whiteBoardvc();
            if (pane && pane->view()->isHidden()) {
                pane->view()->setHidden(false);
                screen->remoteDoubleTap();
            }
        });
    }
}

// ---- Host mute and network quality ----

void GlobalManager::onMicMutedShow(int32_t muted)
{
    // Zero means the microphone is open; any other value means muted. The value is stored at once,
    // while the labels follow later on the main thread.
    setMic_muted(muted);
    auto self = shared_from_this();
    foundation::dispatchMain([self, muted] {
        const bool micOn = muted == 0;
        if (self->isVideo()) {
            auto screen = self->baseVideoVC();
            TotastView::showToast(text(micOn ? "alert.alertlabel.unmute" : "alert.alertlabel.nospeak"), *screen->view());
            CallControlLook::showMic(*screen->videoFunsView()->vorceLbl(), *screen->videoFunsView()->vorceBtn(), micOn);
            return;
        }
        auto audio = self->audioVC();
        audio->muteLabel()->setHidden(micOn);
        CallControlLook::showMic(*audio->muteMicLabel(), *audio->muteMicBtn(), micOn);
    });
}

// The fraction is cut off, not rounded, to pick an image: 3.7 shows "image_signal3". Both screens
// get the image whatever the kind of call, and the accessors build a screen that does not exist
// yet.
void GlobalManager::onNetworkQuality(float quality)
{
    auto self = shared_from_this();
    const int level = static_cast<int>(std::trunc(quality));
    foundation::dispatchMain([self, level] {
        const std::string name = "image_signal" + std::to_string(level);
        self->baseVideoVC()->videoTopView()->netLbl()->setImage(ui::Image::named(name));
        self->audioVC()->callQualityImg()->setImage(ui::Image::named(name));
    });
}

// ---- End ----

void GlobalManager::hideCallScreens()
{
    // Runs on the main thread, for a finished call and for a sign-out without one. The accessors
    // build missing windows and screens, with the windows hidden, so no kind of call needs its own
    // path here.
    connectWindow()->setHidden(true);
    videoWindow()->setHidden(true);
    commingWindow()->setHidden(true);
    audioWindow()->setHidden(true);
    auto audio = audioVC();
    stopTimer(audio->peopleTimer());
    audio->popPartListsViewController()->view()->setHidden(true);
    auto screen = baseVideoVC();
    screen->popPartController()->view()->setHidden(true);
    screen->endStream();
    if (auto pane = screen->whiteBoardvc())
        pane->view()->setHidden(true);
    screen->meetingManagementVC()->view()->setHidden(true);
    stopTimer(screen->peopleTimer());
}

// Tells the history to refresh and resets the engine at once, then takes the screens down on the
// main thread. A null call or a call without an error gives code 0, which ends without a notice.
void GlobalManager::onCallEnd(const std::shared_ptr<ZRCallInfo>& call)
{
    auto err = call ? call->err() : nullptr;
    QNLogWrapper::logInfo("onCallend.errorMsg:" + (err ? std::to_string(err->code()) + " " + err->msg() : "(null)"));
    foundation::NotificationCenter::defaultCenter().post(kUpdateCallHistory);
    // Microphone and camera are switched back on so that a mute from this call does not carry over
    // into the next one.
    zrengiObj_->enableMic(true);
    zrengiObj_->enableCamera(true);
    const int32_t code = err ? err->code() : 0;
    auto self = shared_from_this();
    foundation::dispatchMain([self, code] {
        // A hidden audio window is taken to mean a video call. This must be read before
        // hideCallScreens, which hides both windows and would make each call look like video.
        if (self->audioWindow()->isHidden())
            self->baseVideoVC()->maxWhiteboard();
        auto camera = self->zrengiObj_->getDevice(ZRDevice::kCamera);
        // If the call ended on the camera with this name, the engine is switched away from it, so
        // the next call does not start there.
        if (camera && camera->name().find("in_video:0") != std::string::npos)
            self->zrengiObj_->switchCamera();
        ZRUtils::stopSound();
        self->hideCallScreens();
        // Uses the member and not the accessor, which would build a board just to remove it.
        // Letting it go gives the next call a fresh one through whiteManagerVC().
        if (self->whiteManagerVC_) {
            self->whiteManagerVC_->view()->removeFromSuperview();
            self->whiteManagerVC_.reset();
        }

        AppDelegate* app = AppDelegate::shared();
        // When the app is already at 1, going to 3 first makes the final setDeviceOrientation(1)
        // an actual change and not a repeat of the current value.
        if (app && app->orient() == 1)
            setDeviceOrientation(3);
        if (app)
            app->setAllowRotation(false);
        setDeviceOrientation(1);

        // Carries out a sign-out that onSIPForceClear put off during the call. The flag is cleared
        // first, so the end of a later call does not sign out again.
        if (self->isConferenNow()) {
            self->setIsConferenNow(false);
            self->forcedSignOut();
        }
        if (code == 4203)
            showNotice(text("call.error.code3"));
        else if (code == 100)
            showNotice(text("call.error.code4"));
    });
}

// ---- Forced sign-out ----

void GlobalManager::forcedSignOut()
{
    showNotice(text("YourAccount") + " " + ZRUtils::getCurrentTimes() + " " + text("YourAccount2"));
    // The notice is shown first and the account stays signed in for kForcedSignOutDelay. Logoff
    // then comes before the stored conferences are cleared.
    foundation::dispatchMainAfter(kForcedSignOutDelay, [] {
        CloudManager::sharedInstance()->asyncLogoff();
        DBManager::sharedInstance()->cleanTableData<ConferenceModel>();
    });
}

void GlobalManager::onSIPForceClear()
{
    auto self = shared_from_this();
    foundation::dispatchMain([self] {
        // During a call only the flag is set, and onCallEnd signs out later. A call still
        // connecting counts too, because startJoin and anonymouseCallWithUserName show the audio
        // window before there is an answer.
        if (!self->audioWindow()->isHidden() || !self->videoWindow()->isHidden()) {
            self->setIsConferenNow(true);
            return;
        }
        self->audioWindow()->setHidden(true);
        self->baseVideoVC()->maxWhiteboard();
        ZRUtils::stopSound();
        if (AppDelegate* app = AppDelegate::shared())
            app->setAllowRotation(false);
        // Portrait: the interface must end upright, not upside down.
        setDeviceOrientation(1);
        self->hideCallScreens();
        if (self->whiteManagerVC_)
            self->whiteManagerVC_->view()->removeFromSuperview();
        self->forcedSignOut();
    });
}
