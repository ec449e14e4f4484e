/*
 * Receives the engine's account events and turns them into stored state, screens and toasts. A
 * sign-in success flows from the engine's user record through the property walk into a dictionary,
 * from there into the stored account row, and ends in finishSignIn on the main queue. Errors,
 * warnings and registration changes take a shorter path: values are read on the calling thread,
 * then a block posted to the main queue touches the screens. The sign-in inputs must be set before
 * the engine reports success, because onLoginSucceed reads them from the locked fields.
 */
#include "engine/GlobalManager.h"

#include "app/AppDelegate.h"
#include "app/RootNavigationViewController.h"
#include "app/signin/ChangePwdVC.h"
#include "call/BaseVideoVC.h"
#include "call/audioOnlyViewController.h"
#include "components/AccountPassword.h"
#include "components/ClientState.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/FileTools.h"
#include "components/ItemModel.h"
#include "components/LoginInfo.h"
#include "components/QNLogWrapper.h"
#include "components/PublicUtil.h"
#include "components/Utils.h"
#include "controls/TotastView.h"
#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/NavigationController.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using Json = nlohmann::json;

// A key that names a password, a token or a secret, in any case.
bool isSecretKey(const std::string& key)
{
    // A key matches when one of the words occurs anywhere in it, so "oldPwd" becomes "oldpwd" and
    // is caught by "pwd", and "tokenExpiry" counts as secret too.
    const std::string lower = foundation::asciiLowercased(key);
    static constexpr std::array<std::string_view, 5> kWords { "password", "passwd", "pwd", "token", "secret" };
    return std::any_of(
        kWords.begin(), kWords.end(), [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

// The dictionary as a log line may show it: every secret entry left out, at any depth.
Json withoutSecrets(const Json& value)
{
    // Secrecy is judged by key, and a secret key takes its whole subtree with it:
    // {"user":{"id":7,"token":"x"}} comes out as {"user":{"id":7}}.
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items())
            if (!isSecretKey(key))
                out[key] = withoutSecrets(item);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(withoutSecrets(item));
        return out;
    }
    return value;
}

// One value under the walk's rules; null for "leave it out".
Json convertValue(const Json& value)
{
    // Recurses with arrayOrDicWithObject: containers go back there, scalars are copied. Null and
    // the remaining JSON kinds (binary, discarded) give null, which callers take as "drop this
    // entry"; an empty array or dictionary is not null and is kept.
    switch (value.type()) {
    case Json::value_t::string:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value;
    case Json::value_t::array:
    case Json::value_t::object:
        return GlobalManager::arrayOrDicWithObject(value);
    default:
        return nullptr;
    }
}

} // namespace

GlobalManager::GlobalManager()
    : zrengiObj_(std::make_shared<ZREngineObj>())
{
}

// Initialising a function-local static runs once even when several threads arrive together; the
// others wait until the engine has its delegate, so nobody gets a half-wired manager.
std::shared_ptr<GlobalManager> GlobalManager::shareManager()
{
    // Kept for the life of the process: the engine's thread may deliver to it until the end.
    static const std::shared_ptr<GlobalManager>* instance = [] {
        // The constructor is private, so make_shared cannot reach it. The delegate is set here and
        // not in the constructor because a shared pointer to the manager exists only once
        // construction has finished.
        std::shared_ptr<GlobalManager> manager(new GlobalManager());
        manager->zrengiObj_->setAVDelegate(manager);
        // The static is a plain pointer to a heap-held shared_ptr, so no destructor runs at exit
        // and the count never falls to zero.
        return new std::shared_ptr<GlobalManager>(std::move(manager));
    }();
    return *instance;
}

// ---- Fields ----

#define GUARDED_FIELD(Type, getter, setter, field)                                                                     \
    Type GlobalManager::getter() const                                                                                 \
    {                                                                                                                  \
        std::lock_guard lock(mutex_);                                                                                  \
        return field;                                                                                                  \
    }                                                                                                                  \
    void GlobalManager::setter(Type value)                                                                             \
    {                                                                                                                  \
        std::lock_guard lock(mutex_);                                                                                  \
        field = std::move(value);                                                                                      \
    }

// Each getter returns a copy made under the lock. The mutex is not recursive, so none of these may
// be called while mutex_ is already held. Two calls in a row are two separate locks: values that
// must belong together have to be read under one, as onLoginSucceed does.
GUARDED_FIELD(std::string, server, setServer, server_)
GUARDED_FIELD(std::string, port, setPort, port_)
GUARDED_FIELD(std::string, account, setAccount, account_)
GUARDED_FIELD(std::string, pwd, setPwd, pwd_)
GUARDED_FIELD(std::string, appServerType, setAppServerType, appServerType_)
GUARDED_FIELD(bool, isLogOff, setIsLogOff, isLogOff_)
GUARDED_FIELD(bool, changeMinePwdVC, setChangeMinePwdVC, changeMinePwdVC_)
GUARDED_FIELD(std::shared_ptr<ZRRegisterInfo>, registerInfo, setRegisterInfo, registerInfo_)
GUARDED_FIELD(bool, isRegisterSip, setIsRegisterSip, isRegisterSip_)
GUARDED_FIELD(std::string, conferenID, setConferenID, conferenID_)
GUARDED_FIELD(std::string, password, setPassword, password_)
GUARDED_FIELD(bool, isVideo, setIsVideo, isVideo_)
GUARDED_FIELD(bool, isDifferentConf, setIsDifferentConf, isDifferentConf_)
GUARDED_FIELD(bool, isConferenNow, setIsConferenNow, isConferenNow_)
GUARDED_FIELD(int32_t, mic_muted, setMic_muted, mic_muted_)
GUARDED_FIELD(bool, isVistorMeeting, setIsVistorMeeting, isVistorMeeting_)

#undef GUARDED_FIELD

// ---- Property walk ----

Json GlobalManager::dicFromObject(const ZRObject& object)
{
    Json out = Json::object();
    // A nested record takes precedence over a plain value and is kept even when its own dictionary
    // turns out empty. If two properties share a name, the later one wins.
    for (const auto& property : object.properties()) {
        if (property.object) {
            out[property.name] = dicFromObject(*property.object);
            continue;
        }
        Json value = convertValue(property.value);
        if (!value.is_null())
            out[property.name] = std::move(value);
    }
    return out;
}

// Dropped elements close up, so positions can shift: ["a", null, [1, null]] becomes ["a", [1]].
// Since a scalar at the top gives null, convertValue handles scalars itself and sends only
// containers here.
Json GlobalManager::arrayOrDicWithObject(const Json& value)
{
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& item : value) {
            Json converted = convertValue(item);
            if (!converted.is_null())
                out.push_back(std::move(converted));
        }
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [key, item] : value.items()) {
            Json converted = convertValue(item);
            if (!converted.is_null())
                out[key] = std::move(converted);
        }
        return out;
    }
    return nullptr;
}

// ---- Sign-in success ----

void GlobalManager::onLoginSucceed(const std::shared_ptr<ZRUserInfo>& user)
{
    // Without a user record nothing changes: the log-off flag, the stored row and the screens stay
    // as they were.
    if (!user)
        return;

    // The user as a dictionary; the log line leaves out every secret.
    const Json dic = dicFromObject(*user);
    QNLogWrapper::logInfo("userInfo:" + withoutSecrets(dic).dump());

    // Signed in; the inputs of this sign-in, read once.
    std::string server, account, pwd, appServerType;
    {
        // One lock covers the flag and all four inputs, so they form a consistent set even if a
        // setter runs at the same time. It is released before the database and server calls below,
        // which therefore never run with the mutex held.
        std::lock_guard lock(mutex_);
        isLogOff_ = false;
        server = server_;
        account = account_;
        pwd = pwd_;
        appServerType = appServerType_;
    }

    // The account record. The typed password goes to the keychain below, never into it.
    auto info = LoginInfo::createModelFromDic(dic);
    info->setAccountId(user->userId());
    info->setIsLogined(true);
    info->setServer(server);
    info->setAccount(account);
    // Blanks whatever password the dictionary may have carried into the record.
    info->setPassword({});
    // "KSV" gives the suffixes "/webapp/#/" and "/mobile/#/"; any other type, including an empty
    // one, gives blank suffixes.
    const bool ksv = appServerType == kKSVServerType;
    info->setUrlSuffixForPC(ksv ? kKSVUrlSuffixForPC : "");
    info->setUrlSuffixForMobile(ksv ? kKSVUrlSuffixForMobile : "");
    info->setAppServerType(appServerType);

    // The server client takes the session token.
    auto cloud = CloudManager::sharedInstance();
    cloud->setToken(info->token());

    // No sign-in button press is pending any more.
    ClientState::setIsClickLoginBtn(false);

    // Another account (or none before): its cached contacts and users are not ours, nor
    // is the per-account database file opened for it.
    auto db = DBManager::sharedInstance();
    // Has to be read before the table is cleaned below, as afterwards the row is the new
    // account's. Stored id 7 and new id 7 keep the caches; stored 7 and new 8, or an empty table,
    // clear them.
    auto stored = db->loadTableFirstData<LoginInfo>();
    const bool accountChanged = !stored || stored->accountId() != info->accountId();
    if (accountChanged) {
        cloud->setCacheContacts(std::nullopt);
        cloud->setCacheUsers(std::nullopt);
    }

    // The stored row is replaced in one step, so no failure leaves the table empty.
    {
        // The braces end the transaction before enterLogoffState is called. A failed commit is
        // only logged, and the sign-in carries on with the record in memory.
        DBManager::Transaction transaction(*db, LoginInfo::modelClass());
        db->cleanTableData<LoginInfo>();
        db->saveData(*info);
        if (!transaction.commit())
            QNLogWrapper::logError("sign-in: the account record was not stored");
    }
    if (accountChanged)
        db->enterLogoffState();
    // A record held from an earlier REST sign-in names the old session; the stored row is
    // this one.
    cloud->setCurrentLoginInfo(nullptr);
    // Must stay ahead of the dispatchMain call, which moves pwd away.
    AccountPassword::store(info->accountId(), pwd);

    // Contacts and users are preloaded off this thread.
    foundation::dispatchGlobal([] { ItemModel::getContacts(); });
    foundation::dispatchGlobal([] { ItemModel::getUsers(); });

    // The screens change on the main queue.
    auto self = shared_from_this();
    // The block holds a strong reference to the manager and plain copies of what it needs, so the
    // engine's user record need not outlive this call.
    foundation::dispatchMain(
        [self, required = user->passwordChangeRequired(), pwd = std::move(pwd)] { self->finishSignIn(required, pwd); });
}

void GlobalManager::finishSignIn(bool passwordChangeRequired, const std::string& signedInPwd)
{
    // After a password change the user is already inside the app, so the screen is popped if it
    // sits in a navigation controller, and the picture download and dashboard are skipped.
    if (changeMinePwdVC()) {
        auto top = Utils::getCurrentActivityViewController();
        if (top && top->navigationController())
            top->navigationController()->popViewController(true);
        return;
    }

    // Requested before the branch below, so it also happens when a password change is forced. The
    // target is the same path onDownloadUserImageComplete later checks.
    zrengiObj_->downloadUserImage((foundation::Sandbox::documents() / kUserIconFileName).string());
    if (AppDelegate* app = AppDelegate::shared())
        app->setIsLogined(true);
    auto root = RootNavigationViewController::sharedInstance();
    root->setLastModifiedTime(0);

    if (!passwordChangeRequired) {
        root->gotoDashboard();
        return;
    }
    auto current = Utils::getCurrentVC();
    // The current screen may itself be a navigation controller or sit inside one; both are tried.
    // The cast of a null pointer gives null, so having no screen ends in the logged return.
    auto* nav = dynamic_cast<ui::NavigationController*>(current.get());
    if (!nav && current)
        nav = current->navigationController();
    if (!nav) {
        QNLogWrapper::logError("sign-in: no screen to show the password change on");
        return;
    }
    auto change = std::make_shared<ChangePwdVC>();
    // Set before the push, so the screen has the old password by the time it appears.
    change->setOldPwd(signedInPwd);
    nav->pushViewController(change, true);
}

// ---- Account events ----

namespace {

// The table's text for an engine code, else the engine's own message. The table is read
// at every error, so a changed bundle is seen at once.
std::string errorText(const ZRError& error)
{
    // Table keys are the codes in decimal text, so code 1101 looks up "1101". A missing file, a
    // table that is not a dictionary, an absent key or a non-string entry all fall through to the
    // engine's message.
    if (auto path = FileTools::bundleFile(GlobalManager::kErrorTableFile)) {
        Json table = foundation::PropertyList::readFile(*path);
        const std::string code = std::to_string(error.code());
        if (table.is_object()) {
            if (auto it = table.find(code); it != table.end() && it->is_string())
                return it->get<std::string>();
        }
    }
    return error.msg();
}

std::shared_ptr<ui::View> screenViewOf(ui::ViewController& screen) { return screen.view(); }

} // namespace

void GlobalManager::onError(const std::shared_ptr<ZRError>& error)
{
    if (!error)
        return;
    QNLogWrapper::logInfo("error.msg:" + error->msg() + ",warn.code:" + std::to_string(error->code()));
    const int32_t code = error->code();
    // The text is worked out before posting, which keeps the table's file read off the main queue.
    const std::string text = code == kEngineMessageCode ? error->msg() : errorText(*error);
    auto self = shared_from_this();
    foundation::dispatchMain([self, code, text] {
        auto top = Utils::getCurrentActivityViewController();
        // Only the toast needs a screen; with none showing, a sign-out code still goes on to the
        // steps below.
        if (top)
            TotastView::showToastErrorImg(text, *top);
        if (code != kSignOutErrorCode)
            return;
        self->zrengiObj_->avlogout();
        CloudManager::sharedInstance()->asyncLogoff();
        DBManager::sharedInstance()->cleanTableData<ConferenceModel>();
    });
}

void GlobalManager::onWarn(const std::shared_ptr<ZRError>& warning)
{
    if (!warning)
        return;
    QNLogWrapper::logInfo("warn.msg:" + warning->msg() + ",warn.code:" + std::to_string(warning->code()));
    if (warning->code() != kUnmuteNotAllowedWarning)
        return;
    auto self = shared_from_this();
    // The call screens are main-thread only and are created when first asked for, hence the
    // posting. The conditional touches just the screen of the current call kind, so the other one
    // is not created by a warning.
    foundation::dispatchMain([self] {
        auto view = self->isVideo() ? screenViewOf(*self->baseVideoVC()) : screenViewOf(*self->audioVC());
        if (view)
            TotastView::showToast(PublicUtil::multiLanguageString("alert.unmuteAudioNotAllowed"), *view);
    });
}

void GlobalManager::onRegisterInfo(const std::shared_ptr<ZRRegisterInfo>& info) { setRegisterInfo(info); }

void GlobalManager::onSIPRegister(bool registered)
{
    // Stored for both outcomes, so a lost registration clears the flag; only a successful one goes
    // on to the waiting join.
    setIsRegisterSip(registered);
    if (!registered)
        return;
    foundation::dispatchMain([] {
        AppDelegate* app = AppDelegate::shared();
        // Clearing the flag after the join makes the link one-shot: a later re-registration finds
        // it false and does not join again.
        if (app && app->weChatJoinConf()) {
            app->joinConfByUrl();
            app->setWeChatJoinConf(false);
        }
    });
}

void GlobalManager::onDownloadUserImageComplete(const std::string&)
{
    const std::string icon = (foundation::Sandbox::documents() / kUserIconFileName).string();
    const std::string muteVideo = FileTools::bundleFile("mute_video_bg.jpg").value_or("");
    // The size decides, not the callback's path argument: an absent or empty picture falls back to
    // the bundled default. A bundle file that is not found is passed on as an empty path.
    if (FileTools::getFileSize(icon) > 0)
        zrengiObj_->setUserImage(muteVideo, icon);
    else
        zrengiObj_->setUserImage(muteVideo, FileTools::bundleFile("img_default.png").value_or(""));
}

void GlobalManager::onUploadUserImageComplete(const std::string& address)
{
    if (auto info = CloudManager::sharedInstance()->currentLoginInfo())
        info->setImageURL(address);
    // Posted after the record has taken the new address, so an observer reading it there finds the
    // new picture.
    foundation::NotificationCenter::defaultCenter().post(kUpdateHeadImg);
    zrengiObj_->setUserImage(FileTools::bundleFile("mute_video_bg.jpg").value_or(""), address);
}

void GlobalManager::onUploadFeedback(int32_t progress)
{
    // The number is captured by value and travels under the key "Progress"; posting from the main
    // queue lets observers update their views directly.
    foundation::dispatchMain([progress] {
        foundation::NotificationCenter::defaultCenter().post(kUploadFeedProgress, nullptr, { { "Progress", progress } });
    });
}
