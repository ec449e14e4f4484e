// The call windows and the three call starts of the call manager.

#include "engine/GlobalManager.h"
#include "meetings/PeerLookup.h"

#include "call/BaseVideoVC.h"
#include "call/ConnectingViewController.h"
#include "call/LocalVC.h"
#include "call/RemoteVC.h"
#include "call/WhiteBoardVC.h"
#include "call/audioOnlyViewController.h"
#include "call/incomingCall.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/Utils.h"
#include "components/ZRUtils.h"
#include "controls/TotastView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <cctype>

namespace {

using Json = nlohmann::json;

// Windows start hidden, so building one through an accessor shows nothing; the call starts decide
// when each appears. The size is taken from the screen bounds at the moment of creation.
std::shared_ptr<ui::Window> makeWindow(ui::WindowLevel level, ui::Color background)
{
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setWindowLevel(level);
    window->setBackgroundColor(background);
    window->setHidden(true);
    return window;
}

// Empty text is refused, as all_of alone would accept it. The parameter is unsigned char because
// isdigit is undefined for negative char values, which bytes of non-ASCII text can be.
bool isDigits(const std::string& text)
{
    return !text.empty()
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

const char* mediaWord(bool isVideo) { return isVideo ? "isVideo" : "isAudio"; }

// Refused conference texts get a short notice on the screen that asked.
void refuse(const std::string& what)
{
    // The log gets the name of the refusing method but not the refused text. The toast hops to the
    // main thread, since this may be called from elsewhere, and it is skipped when no screen is
    // showing.
    QNLogWrapper::logError(what + ": not a meeting number; nothing is dialled");
    foundation::dispatchMain([] {
        auto top = Utils::getCurrentActivityViewController();
        if (top && top->view())
            TotastView::showToast(PublicUtil::multiLanguageString("call.error.badNumber"), *top->view());
    });
}

} // namespace

// ---- Windows and screens ----

std::shared_ptr<ui::Window> GlobalManager::videoWindow()
{
    // Built on first use and then kept for later calls. There is no lock around this or the
    // accessors below, so call them from the main thread, as the queued blocks in this class do.
    if (!videoWindow_)
        videoWindow_ = makeWindow(ui::WindowLevelNormal, ui::Color::black());
    return videoWindow_;
}

std::shared_ptr<ui::Window> GlobalManager::audioWindow()
{
    if (!audioWindow_)
        audioWindow_ = makeWindow(ui::WindowLevelNormal, ui::Color::black());
    return audioWindow_;
}

std::shared_ptr<ui::Window> GlobalManager::connectWindow()
{
    // Alert level puts this window above the audio and video windows, which matters because
    // startJoin shows the audio window at the same time.
    if (!connectWindow_)
        connectWindow_ = makeWindow(ui::WindowLevelAlert, ui::Color::black());
    return connectWindow_;
}

std::shared_ptr<ui::Window> GlobalManager::commingWindow()
{
    // Alert level with a clear background: the call window beneath stays visible around the
    // incoming screen.
    if (!commingWindow_)
        commingWindow_ = makeWindow(ui::WindowLevelAlert, ui::Color::clear());
    return commingWindow_;
}

std::shared_ptr<BaseVideoVC> GlobalManager::baseVideoVC()
{
    // The screen becomes the root of its window here, and only here. videoWindow() alone returns a
    // window without content, so this accessor has to run before the window is shown.
    if (!baseVideoVC_) {
        baseVideoVC_ = std::make_shared<BaseVideoVC>();
        videoWindow()->setRootViewController(baseVideoVC_);
    }
    return baseVideoVC_;
}

std::shared_ptr<audioOnlyViewController> GlobalManager::audioVC()
{
    if (!audioVC_) {
        audioVC_ = std::make_shared<audioOnlyViewController>();
        audioWindow()->setRootViewController(audioVC_);
    }
    return audioVC_;
}

std::shared_ptr<ConnectingViewController> GlobalManager::connectingViewController()
{
    if (!connectingViewController_) {
        connectingViewController_ = std::make_shared<ConnectingViewController>(ConnectingViewController::kNibName);
        connectWindow()->setRootViewController(connectingViewController_);
    }
    return connectingViewController_;
}

std::shared_ptr<incomingCall> GlobalManager::incomingVC()
{
    if (!incomingVC_) {
        incomingVC_ = std::make_shared<incomingCall>(incomingCall::kNibName);
        commingWindow()->setRootViewController(incomingVC_);
    }
    return incomingVC_;
}

std::shared_ptr<WhiteManagerVC> GlobalManager::whiteManagerVC()
{
    // Unlike the screens above, the board has no window of its own. It starts hidden,
    // onCallConnected attaches it to the screen of the call, and onCallEnd drops it so that the
    // next use builds another.
    if (!whiteManagerVC_) {
        whiteManagerVC_ = std::make_shared<WhiteManagerVC>();
        whiteManagerVC_->view()->setHidden(true);
    }
    return whiteManagerVC_;
}

bool GlobalManager::isCallWindowShowing() const
{
    // Reads the members directly, so asking does not create a window. The connecting and incoming
    // windows are not looked at.
    return (videoWindow_ && !videoWindow_->isHidden()) || (audioWindow_ && !audioWindow_->isHidden());
}

// ---- Conference texts ----

std::optional<std::string> GlobalManager::conferenceNumber(const std::string& conference)
{
    // Cuts the password off at the first star: "123456*99" gives "123456". Without a star, find
    // returns npos and substr keeps the whole text. "*99" leaves nothing before the star and "12a"
    // has a letter, so both are refused.
    std::string number = conference.substr(0, conference.find('*'));
    if (!isDigits(number))
        return std::nullopt;
    return number;
}

std::optional<std::string> GlobalManager::visitorConferenceNumber(const std::string& conference)
{
    // A visitor's text may end in "@" and a server address, which is checked first and then cut
    // off: "123456*99@" plus a valid address gives "123456". Without "@" there is no address to
    // check and the whole text goes on to conferenceNumber.
    const size_t at = conference.find('@');
    if (at != std::string::npos && !CloudManager::isValidServerAddress(conference.substr(at + 1)))
        return std::nullopt;
    return conferenceNumber(conference.substr(0, at));
}

// ---- Call starts ----

void GlobalManager::storeControllable(const std::optional<std::string>& number)
{
    auto& defaults = foundation::UserDefaults::standard();
    // Starts as false and is written at the end on every path, so a missing number, a switched-off
    // setting or an unusable answer clears the flag left by the previous meeting.
    bool controllable = false;
    if (number && defaults.boolean(kEnableConfCtrlInCallKey)) {
        auto info = CloudManager::sharedInstance()->currentLoginInfo();
        Json answer
            = CloudManager::sharedInstance()->ongoingmeetings(*number, info ? info->token() : std::string());
        if (answer.is_object()) {
            auto value = answer.find(kControllableKey);
            if (value != answer.end())
                controllable = value->is_boolean() ? value->get<bool>()
                    : value->is_number()           ? value->get<double>() != 0
                    : value->is_string()           ? (*value == "true" || *value == "YES" || *value == "1")
                                                   : false;
        }
    }
    defaults.setBool(kControllableKey, controllable);
    defaults.synchronize();
}

void GlobalManager::joinMeetingWithUserName(const std::string& userName, const std::string& conference, bool isVideo)
{
    setIsVistorMeeting(false);
    auto number = conferenceNumber(conference);
    // The conference text can carry "*password", so only the checked number is logged, or
    // "(refused)" when the check failed.
    QNLogWrapper::logInfo("joinMeeting:" + userName + " " + (number ? *number : std::string("(refused)")) + " "
        + mediaWord(isVideo));
    if (!number) {
        refuse("joinMeeting");
        return;
    }
    // With the setting off, storeControllable sends no query and just saves false, so it can run
    // on the calling thread.
    if (!foundation::UserDefaults::standard().boolean(kEnableConfCtrlInCallKey)) {
        storeControllable(*number);
        startJoin(userName, conference, isVideo);
        return;
    }
    // The query blocks for up to the transport's wait: never on the main thread.
    auto self = shared_from_this();
    // The order inside the task matters: the flag must be saved before startJoin dials, because
    // onCallConnected reads it to decide on the meeting controls.
    foundation::dispatchGlobal([self, userName, conference, isVideo, number = *number] {
        self->storeControllable(number);
        self->startJoin(userName, conference, isVideo);
    });
}

// May run on a background thread, as joinMeetingWithUserName can call it from a global task. That
// is why the windows and screens are reached only through the block queued on the main thread.
void GlobalManager::startJoin(const std::string& userName, const std::string& conference, bool isVideo)
{
    ZRUtils::playSound();
    zrengiObj_->enableMic(true);
    zrengiObj_->enableCamera(true);
    auto self = shared_from_this();
    foundation::dispatchMain([self, userName, conference, isVideo] {
        // Called for its side effect: it gives the audio window its root screen before the next
        // line shows the window. The bare connectingViewController() call further down does the
        // same for the connecting window.
        self->audioVC();
        self->audioWindow()->setHidden(false);
        self->audioVC()->showWhiteboardView()->setHidden(true);
        self->connectingViewController();
        self->connectWindow()->setHidden(false);
        self->commingWindow()->setHidden(true);
        if (isVideo)
            self->initVideoWindow();
        // A first filling, so the screens do not keep the name from the last call. The callback of
        // lookUpParty below replaces it if the server answers.
        self->connectingViewController()->viewDidShowDisPlayName("", std::string());
        self->audioVC()->viewDidShowDisPlayName(userName, std::string(), conference);
    });
    // Dials the full text, with the password if there is one, and not the bare number used for the
    // check and the log.
    zrengiObj_->dialOut(conference, isVideo);
    lookUpParty(userName, [self, conference](const std::string& name, const std::optional<std::string>& picture) {
        self->connectingViewController()->viewDidShowDisPlayName(name, picture);
        self->audioVC()->viewDidShowDisPlayName(name, picture, conference);
    });
}

void GlobalManager::anonymouseCallWithUserName(
    const std::string& displayName, const std::string& conference, bool isVideo)
{
    // Must be set before dialling, since onCallConnected reads it and hides the meeting controls
    // from visitors. This path does not ask the server about control or look up a party.
    setIsVistorMeeting(true);
    auto number = visitorConferenceNumber(conference);
    QNLogWrapper::logInfo("anonymouseCall:" + displayName + " " + (number ? *number : std::string("(refused)")) + " "
        + mediaWord(isVideo));
    if (!number) {
        refuse("anonymouseCall");
        return;
    }
    ZRUtils::playSound();
    zrengiObj_->enableMic(true);
    zrengiObj_->enableCamera(true);
    auto self = shared_from_this();
    // The connecting screen shows the checked number in place of a name, without the password or
    // server part of the text.
    foundation::dispatchMain([self, isVideo, number = *number] {
        self->audioVC();
        self->audioWindow()->setHidden(false);
        self->audioVC()->showWhiteboardView()->setHidden(true);
        self->connectingViewController();
        self->connectWindow()->setHidden(false);
        self->commingWindow()->setHidden(true);
        if (isVideo)
            self->initVideoWindow();
        self->connectingViewController()->viewDidShowDisPlayName(number, std::string());
    });
    // The whole text goes to the engine, including any "*password" and "@" server part that the
    // check cut off.
    zrengiObj_->dialOut(conference, isVideo);
}

void GlobalManager::onCallIncoming(const std::shared_ptr<ZRCallInfo>& call)
{
    if (!call)
        return;
    // The event brings no caller name here, so the conference number stands in for it until
    // lookUpParty finds a display name.
    commingMeetingWithUserName(call->conference_number(), call->conference_number(), !call->isAudioOnly());
}

void GlobalManager::commingMeetingWithUserName(
    const std::string& userName, const std::string& conference, bool isVideo)
{
    setIsVistorMeeting(false);
    // Unlike an outgoing join, a call whose number fails this check is still presented to the
    // user. The missing number only makes storeControllable save false.
    auto number = conferenceNumber(conference);
    QNLogWrapper::logInfo("commingMeeting:" + userName + " " + number.value_or("") + " " + mediaWord(isVideo));
    // A caller's number that is not a meeting number is never sent to the query.
    storeControllable(number);
    ZRUtils::playSound();
    zrengiObj_->enableMic(true);
    zrengiObj_->enableCamera(true);

    // With this setting on, the call is accepted without showing the incoming window. It is read
    // once, so the main-thread block and the lookup callback agree on which screens are in use.
    const bool answerAtOnce = foundation::UserDefaults::standard().boolean(kSetAudioKey);
    auto self = shared_from_this();
    foundation::dispatchMain([self, userName, conference, isVideo, answerAtOnce] {
        self->audioWindow()->setHidden(true);
        if (answerAtOnce) {
            if (isVideo) {
                self->initVideoWindow();
            } else {
                self->audioVC();
                self->audioWindow()->setHidden(false);
                self->audioVC()->showWhiteboardView()->setHidden(true);
                self->audioVC()->viewDidShowDisPlayName(userName, std::string(), conference);
            }
            // Comes after the screens are ready: for video, initVideoWindow has by now handed the
            // engine the views it draws into.
            self->zrengiObj_->acceptCall(isVideo);
            return;
        }
        if (isVideo)
            self->initVideoWindow();
        // While the call waits for an answer, the audio screen is shown even for video. It lies
        // beneath the incoming window, whose background is clear.
        self->audioVC();
        self->audioWindow()->setHidden(false);
        self->audioVC()->showWhiteboardView()->setHidden(true);
        self->incomingVC();
        self->commingWindow()->setHidden(false);
        self->incomingVC()->viewDidShowDisPlayName(userName, std::string(), isVideo);
        self->audioVC()->viewDidShowDisPlayName(userName, std::string(), conference);
    });
    lookUpParty(userName,
        [self, conference, isVideo, answerAtOnce](const std::string& name, const std::optional<std::string>& picture) {
            // Only screens this call uses are filled. Answered at once, there is no incoming
            // screen, and the accessor would build one for nothing; answered at once as video, the
            // audio screen is not used either.
            if (!answerAtOnce)
                self->incomingVC()->viewDidShowDisPlayName(name, picture, isVideo);
            if (!(answerAtOnce && isVideo))
                self->audioVC()->viewDidShowDisPlayName(name, picture, conference);
        });
}

void GlobalManager::initVideoWindow()
{
    // Runs on the main thread. The three child screens are created once and reused by later calls,
    // while the views are handed to the engine again each time.
    auto screen = baseVideoVC();
    if (!screen->remotevc())
        screen->setRemotevc(std::make_shared<RemoteVC>());
    if (!screen->whiteBoardvc())
        screen->setWhiteBoardvc(std::make_shared<WhiteBoardVC>());
    if (!screen->localvc())
        screen->setLocalvc(std::make_shared<LocalVC>());
    // At every video set-up: another screen (the dashboard's dial path) may have given the
    // engine views of its own since the last call.
    zrengiObj_->setRemoteVideoWindow(screen->remotevc()->contenView());
    zrengiObj_->setRemoteContentWindow(screen->whiteBoardvc()->contenView());
    zrengiObj_->setLocalVideoWindow(screen->localvc()->contenView());
}

// ---- Party lookup ----

void GlobalManager::lookUpParty(const std::string& userName,
    std::function<void(const std::string& name, const std::optional<std::string>& picture)> done)
{
    auto cloud = CloudManager::sharedInstance();
    if (cloud->serverAddress().empty())
        return; // no server to ask: the first filling stays
    // Login details are read before the task starts and captured by value, so the request uses the
    // account that was signed in when the call began.
    auto info = cloud->currentLoginInfo();
    const std::string token = cloud->token();
    const bool ksv = info && info->appServerType() == kKSVServerType;
    const std::string server = info ? info->server() : std::string();
    const std::string url = PeerLookup::address(ksv, cloud->urlBaseV2(), token, userName);
    foundation::dispatchGlobal([url, ksv, server, userName, done = std::move(done)] {
        int32_t status = 0;
        Json answer = HttpUtil::httpsGet(url, {}, nullptr, status);
        // On any status outside 200 to 299 the callback is not run at all, so the screens keep
        // their first filling.
        if (status < 200 || status > 299)
            return;
        // A KSV server answers with the user itself, other servers with a list whose first entry
        // is used. An empty list or another shape becomes null, which the object test below skips.
        Json user = ksv ? answer : (answer.is_array() && !answer.empty() ? answer[0] : Json());
        std::string name = userName;
        // Stays unset when no user was found, which the callback can tell from a found user
        // without an imageURL text, who gets an empty one. The imageURL is a path, so the scheme
        // and server are put in front of it.
        std::optional<std::string> picture;
        if (user.is_object()) {
            if (auto it = user.find("displayName"); it != user.end() && it->is_string() && !it->empty())
                name = it->get<std::string>();
            auto image = user.find("imageURL");
            const bool hasImage = image != user.end() && image->is_string() && !image->empty();
            picture = hasImage ? "https://" + server + image->get<std::string>() : std::string();
        }
        // The callbacks fill call screens, so they must run on the main thread and not on the
        // thread that waited for the server.
        foundation::dispatchMain([done, name, picture] { done(name, picture); });
    });
}
