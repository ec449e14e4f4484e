// The launch, the motion feed, background and foreground, pushes and links.
#include "app/AppDelegate.h"

#include "app/DashBoardViewController.h"
#include "app/MotionManager.h"
#include "app/RootNavigationViewController.h"
#include "app/ViewControllerLLUtils.h"
#include "app/WXUncaughtExceptionHandler.h"
#include "components/ItemModel.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/Utils.h"
#include "controls/RNProgressUtil.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AudioSession.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/SendMessageToWXResp.h"
#include "platform/services/WXApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned kNotificationOptions = services::UserNotificationCenter::Alert
    | services::UserNotificationCenter::Badge | services::UserNotificationCenter::Sound;
// hexToken() reads no more than this many bytes, so a stored token has at most 64 hex digits.
constexpr size_t kTokenBytes = 32;
// Looked for inside the camera's name, not compared with the whole of it, so text before or after
// it does not matter.
constexpr const char* kFrontCameraName = "in_video:0";
constexpr const char* kLaunchLine = "========= didFinishLaunchingWithOptions =========";

// Guards gLastAcceptedLink; setLastAcceptedLink() and lastAcceptedLink() both take it.
std::mutex gLinkMutex;
// Allocated once and not freed, so the string can still be used while other static objects are
// being destroyed at exit.
std::string& gLastAcceptedLink = *new std::string;

// atoi stops at the first character that is not a digit, so "16.4.1" gives 16. Text that starts
// with no number gives 0, and the launch then takes neither notification branch.
int systemMajorVersion() { return std::atoi(foundation::Device::current().systemVersion().c_str()); }

// The thread stops for the time on the current clock; a manual clock moves on instead,
// with nothing run meanwhile.
void blockFor(double seconds)
{
    auto& clock = foundation::Clock::current();
    if (auto* manual = dynamic_cast<foundation::ManualClock*>(&clock)) {
        manual->setNowMicros(manual->nowMicros() + foundation::secondsToMicros(seconds));
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Asks CloudManager for the current login. This is separate from the delegate's own isLogined()
// flag, which didEnterBackground() uses.
bool signedIn()
{
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    return info && info->isLogined();
}

bool windowShowing(const std::shared_ptr<ui::Window>& window) { return window && !window->isHidden(); }

} // namespace

// ---- Launch ----

bool AppDelegate::didFinishLaunching(ui::Application& app, const nlohmann::json&)
{
    // Before the first screen: every presentation passes the full-screen rule.
    ViewControllerLLUtils::install();

    // Holds the launching thread, so nothing below, the window included, happens until the time is
    // over.
    blockFor(kLaunchHoldSeconds);
    app.setApplicationIconBadgeNumber(0);
    ui::KeyboardManager::shared().setToolbarTintColor(ui::Color::black());
    ui::KeyboardManager::shared().setEnabled(false);
    auto& notifications = services::UserNotificationCenter::current();
    notifications.removeAllPendingRequests();
    app.setIdleTimerDisabled(true);
    // shared_from_this() needs the delegate to be owned by a shared_ptr already; otherwise it
    // throws std::bad_weak_ptr.
    NetworkStatusMonitor::getInstance()->addNetworkStatusObserver(shared_from_this());

    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    setWindow(window);

    const int version = systemMajorVersion();
    // From version 10 on, registration waits for the authorization request to complete; 8 and 9
    // register at once; anything lower does not register here.
    if (version >= 10) {
        notifications.setDelegate(this);
        // Registered whatever the user answers: only a failed request stops it.
        notifications.requestAuthorization(kNotificationOptions, [](bool, const std::optional<std::string>& error) {
            if (error)
                return;
            QNLogWrapper::logInfo("succeeded!");
            // Posted to the main queue, so the registration does not depend on the thread that
            // delivers the answer.
            foundation::dispatchMain([] { ui::Application::shared().registerForRemoteNotifications(); });
        });
    } else if (version >= 8) {
        app.registerForRemoteNotifications();
    }

    window->makeKeyAndVisible();
    // Cleared before the delegate is added to CloudManager, so a sign-in reported through it is
    // not overwritten here.
    setIsLogined(false);
    CloudManager::sharedInstance()->addDelegate(shared_from_this());

    const auto& bundle = foundation::Bundle::main();
    std::string universalLink = bundle.infoString("Universal_link");
    // Turns each escaped slash into a plain one: "a\/b" becomes "a/b". Every pass removes one
    // backslash, so the loop must end, and a missing entry simply skips it.
    for (size_t at; (at = universalLink.find("\\/")) != std::string::npos;)
        universalLink.replace(at, 2, "/");
    WXApi::registerApp(bundle.infoString("WXAPP_ID"), universalLink);

    InstallUncaughtExceptionHandler();
    setRootViewController();

    auto& audio = services::AudioSession::sharedInstance();
    // The microphone is asked for whenever it is not granted, the camera below only while
    // undecided. Neither answer is used here.
    if (audio.recordPermission() != services::AudioSession::RecordPermission::Granted)
        audio.requestRecordPermission([](bool) { });
    if (services::CaptureDevice::authorizationStatus() == services::CaptureDevice::AuthorizationStatus::NotDetermined)
        services::CaptureDevice::requestAccess([](bool) { });

    // The engine is configured before the motion feed starts, because handleMotion() passes
    // rotations to it.
    initZRSDK();
    deviceRotation();
    QNLogWrapper::logInfo(kLaunchLine);
    return true;
}

void AppDelegate::setRootViewController() { RootNavigationViewController::sharedInstance()->gotoLogin(); }

// ---- Motion ----

void AppDelegate::deviceRotation()
{
    // The motion callback holds the delegate weakly: it does not keep it alive, and a reading that
    // comes after its end is dropped.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    MotionManager::shareManager().startMotionManager([weak](int kind) {
        if (auto self = weak.lock())
            self->handleMotion(kind);
    });
}

// Turns a motion reading into the stored orient value and, only when that value changes, a
// rotation for the engine. With orient 1 and the front camera, kind 2 stores 3 and sends 180; a
// second kind 2 finds 3 already stored and sends nothing.
void AppDelegate::handleMotion(int kind)
{
    auto engine = GlobalManager::shareManager()->zrengiObj();
    // Called only once a change is found, so repeated readings do not look up the camera. No
    // device counts as not being the front camera.
    auto frontCamera = [&] {
        auto camera = engine->getDevice(2);
        return camera && camera->name().find(kFrontCameraName) != std::string::npos;
    };
    // Optional because 0 is a real rotation and must stay distinct from "nothing to send".
    std::optional<int32_t> rotation;
    switch (kind) {
    // Stores 2 without sending a rotation. The next kind 1, 2 or 3 then counts as a change, so its
    // rotation is sent even if it equals the last one sent.
    case 0: setOrient(2); break;
    case 1:
        if (orient() != 1) {
            setOrient(1);
            rotation = frontCamera() ? 270 : 90;
        }
        break;
    case 2:
        if (orient() != 3) {
            setOrient(3);
            rotation = frontCamera() ? 180 : 0;
        }
        break;
    case 3:
        if (orient() != 4) {
            setOrient(4);
            rotation = frontCamera() ? 0 : 180;
        }
        break;
    default: break;
    }
    if (rotation)
        engine->setDeviceRotation(*rotation);
    // Runs for every reading, unknown kinds included, so the device orientation is put back to
    // portrait for as long as rotation is not allowed.
    if (!allowRotation())
        ui::DeviceOrientationCenter::shared().setOrientation(ui::DeviceOrientation::Portrait);
}

std::optional<ui::InterfaceOrientationMask> AppDelegate::supportedInterfaceOrientations(
    ui::Application&, ui::Window*)
{
    // The two masks exclude each other: allowing rotation means landscape only, not landscape in
    // addition to portrait.
    return allowRotation() ? ui::OrientationMask::Landscape : ui::OrientationMask::Portrait;
}

// Sends a rotation for orientations 3 and 4 while the video window is showing, without reading or
// storing orient(). Here 3 gives 0 for the front camera and 180 otherwise, whereas orient value 3
// in handleMotion() goes with 180 and 0. The two numberings must not be mixed.
void AppDelegate::newDeviceRotation(int64_t orientation)
{
    auto manager = GlobalManager::shareManager();
    if (!windowShowing(manager->videoWindow()) || (orientation != 3 && orientation != 4))
        return;
    auto engine = manager->zrengiObj();
    auto camera = engine->getDevice(2);
    const bool front = camera && camera->name().find(kFrontCameraName) != std::string::npos;
    if (orientation == 3)
        engine->setDeviceRotation(front ? 0 : 180);
    else
        engine->setDeviceRotation(front ? 180 : 0);
}

void AppDelegate::initUIData()
{
    // The three loads are queued separately, so the caller does not wait, and none of them may
    // rely on another having finished.
    foundation::dispatchGlobal([] { CloudManager::sharedInstance()->asyncFetchConferences(); });
    foundation::dispatchGlobal([] { ItemModel::getContacts(); });
    foundation::dispatchGlobal([] { ItemModel::getUsers(); });
}

// ---- Background and foreground ----

void AppDelegate::didEnterBackground(ui::Application& app)
{
    // The camera is switched off whether or not anyone is signed in; only the background task
    // below depends on the login flag.
    GlobalManager::shareManager()->zrengiObj()->enableCamera(false);
    if (isLogined())
        setupBackground(app);
}

void AppDelegate::willEnterForeground(ui::Application& app)
{
    app.setApplicationIconBadgeNumber(0);
    services::UserNotificationCenter::current().removeAllPendingRequests();
}

// Starts one background task and one repeating timer. Both didEnterBackground() and a push
// received in the background come here, so a task still running is ended first; otherwise its
// identifier would be overwritten and could no longer be ended.
void AppDelegate::setupBackground(ui::Application& app)
{
    if (bgTask_ != ui::Application::invalidBackgroundTask)
        stopBackground(app);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // When the granted time runs out, the handler ends the task and its timer together through
    // stopBackground().
    bgTask_ = app.beginBackgroundTask([weak] {
        if (auto self = weak.lock())
            self->stopBackground(ui::Application::shared());
    });
    backgroundtimer_ = foundation::Timer::scheduled(kBackgroundTimerInterval, true, [weak](foundation::Timer&) {
        if (auto self = weak.lock())
            self->backgroundtimertask();
    });
}

void AppDelegate::stopBackground(ui::Application& app)
{
    // The invalid identifier means that nothing is running, which makes a repeated call harmless.
    if (bgTask_ == ui::Application::invalidBackgroundTask)
        return;
    stopbackgroundtimer();
    app.endBackgroundTask(bgTask_);
    // Reset so that neither a later stop nor the next setupBackground() ends the same task twice.
    bgTask_ = ui::Application::invalidBackgroundTask;
}

void AppDelegate::stopbackgroundtimer()
{
    // Invalidating is what stops the repeats; the reset below only gives up this delegate's hold
    // on the timer.
    if (backgroundtimer_)
        backgroundtimer_->invalidate();
    backgroundtimer_.reset();
}

// ---- Pushes ----

std::string AppDelegate::hexToken(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // Longer input is cut at the limit, shorter input is used whole, and empty input gives an
    // empty string.
    const size_t count = std::min(bytes.size(), kTokenBytes);
    for (size_t i = 0; i < count; ++i) {
        // char may be signed, and a negative value would index outside kDigits. As unsigned, 0xAB
        // splits into 10 and 11 and is written as "ab".
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

void AppDelegate::didRegisterForRemoteNotifications(ui::Application&, const std::string& deviceToken)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString(kDeviceTokenKey, hexToken(deviceToken));
    defaults.synchronize();
}

// Stored under a key of its own, so this token and the one for remote notifications do not
// overwrite each other.
void AppDelegate::didUpdatePushCredentials(services::PushRegistry&, const std::string& token, const std::string&)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString(kVoipTokenKey, hexToken(token));
    defaults.synchronize();
}

void AppDelegate::voipRegistration()
{
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The registry is created later on the main queue; if the delegate has ended by then, nothing
    // is created.
    foundation::dispatchMain([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->voipRegistry_ = std::make_shared<services::PushRegistry>(foundation::RunLoop::main());
        self->voipRegistry_->setDelegate(self.get());
        // Comes last because asking for the type starts the registration, and its token is
        // reported to the delegate set just above.
        self->voipRegistry_->setDesiredPushTypes({ services::PushRegistry::voIPType });
    });
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& app, const nlohmann::json& userInfo)
{
    switch (app.applicationState()) {
    // In the foreground the push is posted again as a local notification, with its sound and its
    // original userInfo.
    case ui::ApplicationState::Active: {
        services::UserNotificationCenter::Request request;
        // A fresh identifier for each push, since a request with a used one would replace the
        // earlier notification.
        request.identifier = Utils::uuid();
        request.content.sound = "ringtone.wav";
        request.content.userInfo = userInfo;
        // value() throws on JSON that is not an object, hence the check. Such a payload becomes
        // null and the notification goes out without body text.
        const auto aps = userInfo.is_object() ? userInfo.value("aps", nlohmann::json::object()) : nlohmann::json();
        // Only an alert given as plain text becomes the body; an alert given as an object leaves
        // it unset.
        if (aps.is_object() && aps.contains("alert") && aps["alert"].is_string())
            request.content.body = aps["alert"].get<std::string>();
        services::UserNotificationCenter::current().addRequest(request);
        break;
    }
    case ui::ApplicationState::Inactive:
        // Tapped while someone is signed in: the screen they are on stays.
        if (!signedIn())
            setRootViewController();
        break;
    case ui::ApplicationState::Background: break;
    }
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& app, const nlohmann::json&,
    std::function<void(ui::BackgroundFetchResult)> completion)
{
    if (app.applicationState() == ui::ApplicationState::Background)
        setupBackground(app);
    // Called at once rather than after a fetch. The check is needed because calling an empty
    // std::function throws.
    if (completion)
        completion(ui::BackgroundFetchResult::NewData);
}

// ---- Links ----

void AppDelegate::setLastAcceptedLink(std::string link)
{
    std::lock_guard lock(gLinkMutex);
    gLastAcceptedLink = std::move(link);
}

std::string AppDelegate::lastAcceptedLink()
{
    std::lock_guard lock(gLinkMutex);
    // The copy is made before the lock is released, so the caller's string is unaffected by a
    // later link.
    return gLastAcceptedLink;
}

std::optional<AppDelegate::MeetingLink> AppDelegate::parseMeetingLink(const std::string& url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || foundation::asciiLowercased(url.substr(0, schemeEnd)) != "fenwa")
        return std::nullopt;
    std::vector<std::string> pieces;
    const std::string rest = url.substr(schemeEnd + 3);
    // Empty pieces are kept, so the positions stay fixed: "joinmeeting//0/NO" has an empty number
    // and is refused, instead of "0" being read as the number. Pieces after the fourth are
    // ignored.
    for (size_t start = 0;;) {
        const size_t slash = rest.find('/', start);
        pieces.push_back(rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // host, number, video flag, password
    if (pieces.size() < 4 || foundation::asciiLowercased(pieces[0]) != "joinmeeting")
        return std::nullopt;
    const std::string& number = pieces[1];
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // A password with "@" would name another server to dial.
    const std::string& password = pieces[3];
    if (password.find('@') != std::string::npos)
        return std::nullopt;
    MeetingLink link;
    link.number = number;
    // Only "1" turns video off; any other text, even an empty piece, leaves it on.
    link.video = pieces[2] != "1";
    // Only the exact capitals "NO" mean no password; "no" is kept as a password.
    link.password = password == "NO" ? "" : password;
    return link;
}

bool AppDelegate::openURL(ui::Application& app, const std::string& url, const std::string&, const nlohmann::json&)
{
    const size_t schemeEnd = url.find("://");
    const bool ownScheme
        = schemeEnd != std::string::npos && foundation::asciiLowercased(url.substr(0, schemeEnd)) == "fenwa";
    // Links of other schemes go to WXApi, which reports back to this delegate.
    if (!ownScheme)
        return WXApi::handleOpenURL(url, this);
    if (url.size() == schemeEnd + 3)
        return true; // the scheme alone opens the application, nothing more
    if (!app.canOpenURL(url))
        return false;
    auto link = parseMeetingLink(url);
    if (!link) {
        // The link itself may carry a password: it is not logged.
        QNLogWrapper::logInfo("openURL: not a meeting link of the form fenwa://joinmeeting/<number>/<0|1>/<password|NO>");
        return true;
    }
    QNLogWrapper::logInfo("openURL: meeting link for " + link->number);
    setLastAcceptedLink(url);
    // Set before registration is checked: if there is none yet, the flag stays set and marks the
    // stored link as waiting.
    setWeChatJoinConf(true);
    if (GlobalManager::shareManager()->isRegisterSip()) {
        // Joined now: the next registration must not dial it again.
        setWeChatJoinConf(false);
        joinConfByUrl();
    }
    return true;
}

// Parses the stored link again and joins its meeting. It returns silently when no one is signed
// in, when no usable link is stored, or when a video or audio window is showing, so a call on
// screen is not replaced.
void AppDelegate::joinConfByUrl()
{
    if (!signedIn())
        return;
    auto link = parseMeetingLink(lastAcceptedLink());
    if (!link)
        return;
    auto manager = GlobalManager::shareManager();
    if (windowShowing(manager->videoWindow()) || windowShowing(manager->audioWindow()))
        return;
    joinConf(link->conference(), link->video);
}

void AppDelegate::joinConf(const std::string& conference, bool withVideoEnable)
{
    if (!PublicUtil::validateSipServer())
        return;
    // Both values are captured by copy because the block can run after joinConf() has returned and
    // its reference argument is gone.
    foundation::dispatchMain([conference, withVideoEnable] {
        // A link joins a meeting, never the person the history dialled last.
        if (auto dashboard = DashBoardViewController::getInstance())
            dashboard->setP2pCalledPerson(nullptr);
        // The user name is the part before the first "*": "80012*1234" gives "80012". Without a
        // "*", find() returns npos and the whole text is used.
        GlobalManager::shareManager()->joinMeetingWithUserName(
            conference.substr(0, conference.find('*')), conference, withVideoEnable);
    });
}

bool AppDelegate::handleOpenURL(ui::Application&, const std::string& url) { return WXApi::handleOpenURL(url, this); }

bool AppDelegate::continueUserActivity(ui::Application&, const std::string&, const std::string& url)
{
    return WXApi::handleOpenUniversalLink(url, this);
}

void AppDelegate::onResp(BaseResp& resp)
{
    // Replies of other kinds are ignored; the pointer cast gives null for them instead of
    // throwing.
    if (!dynamic_cast<SendMessageToWXResp*>(&resp))
        return;
    // With a dashboard present, a nonzero code only shows a message and leaves the screen as it
    // is. A zero code, or no dashboard yet, leads to the dashboard.
    if (DashBoardViewController::getInstance() && resp.errCode != 0) {
        RNProgressUtil::showSuccess(PublicUtil::multiLanguageString("conf.menu.cancel.shareToWX"));
        return;
    }
    RootNavigationViewController::sharedInstance()->gotoDashboard();
}
