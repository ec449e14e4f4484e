/*
 * Takes one account through a complete sign-in and sign-out by working the real sign-in screen and
 * waiting for the engine. SignInRoad::run() is the path: Shell builds the window, RoadObserver
 * goes between the engine and the call manager, signIn() fills and submits the screen, settle()
 * lets the follow-up work finish, and printHoldings() reports what the local database then holds.
 * Waiting means pumping the main run loop, so queued callbacks still run while the caller is held
 * up. The observer has to be installed before signIn(), because its flags are how the road learns
 * the outcome.
 */
#include "app/signin/SignInRoad.h"

#include "app/AppDelegate.h"
#include "app/RootNavigationViewController.h"
#include "app/signin/LoginViewController.h"
#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/User.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <vector>

using json = nlohmann::json;

namespace {

// How many contacts the summary lists.
constexpr size_t kContactsShown = 8;

// Stands between the engine and the call manager: every event goes on to the call
// manager as before, and the road learns how the sign-in ended.
class RoadObserver : public ZREngineDelegate, public AVEngineDelegate {
public:
    // The manager is used in every event without a null check, so it must not be null.
    explicit RoadObserver(std::shared_ptr<GlobalManager> manager)
        : manager_(std::move(manager))
    {
    }

    bool signedIn() const { return signedIn_.load(); }
    // Returns a copy made under the lock, so the caller can go on using it even if an event stores
    // an error meanwhile.
    std::optional<std::pair<int32_t, std::string>> error() const
    {
        std::lock_guard lock(mutex_);
        return error_;
    }
    bool passwordChangeRequired() const { return passwordChangeRequired_.load(); }

    void onLoginSucceed(const std::shared_ptr<ZRUserInfo>& user) override
    {
        // The order matters. The call manager handles the success first, and signedIn_ is set last
        // because signIn() polls it: once it reads true, passwordChangeRequired_ is already final
        // and the manager has done its part. A null user counts as no change required.
        manager_->onLoginSucceed(user);
        passwordChangeRequired_ = user && user->passwordChangeRequired();
        signedIn_ = true;
    }
    void onError(const std::shared_ptr<ZRError>& error) override
    {
        manager_->onError(error);
        if (error) {
            std::lock_guard lock(mutex_);
            // The first error wins. Later ones still reach the call manager but do not replace the
            // stored pair, so the message shown names the error that came first and not one that
            // followed from it.
            if (!error_)
                error_ = std::make_pair(error->code(), error->msg());
        }
    }
    void onWarn(const std::shared_ptr<ZRError>& warning) override { manager_->onWarn(warning); }
    void onRegisterInfo(const std::shared_ptr<ZRRegisterInfo>& info) override { manager_->onRegisterInfo(info); }
    void onSIPRegister(bool registered) override { manager_->onSIPRegister(registered); }
    void onSIPForceClear() override { manager_->onSIPForceClear(); }
    void onUploadFeedback(int32_t progress) override { manager_->onUploadFeedback(progress); }
    void onDownloadUserImageComplete(const std::string& path) override { manager_->onDownloadUserImageComplete(path); }
    void onUploadUserImageComplete(const std::string& address) override
    {
        manager_->onUploadUserImageComplete(address);
    }
    void onCallIncoming(const std::shared_ptr<ZRCallInfo>& call) override { manager_->onCallIncoming(call); }
    void onCallConnected(const std::shared_ptr<ZRCallInfo>& call) override { manager_->onCallConnected(call); }
    void onCallPeerConnected(const std::shared_ptr<ZRCallInfo>& call) override { manager_->onCallPeerConnected(call); }
    void onCallEnd(const std::shared_ptr<ZRCallInfo>& call) override { manager_->onCallEnd(call); }
    void onContent(const std::shared_ptr<ZRContentInfo>& content) override { manager_->onContent(content); }
    void onMicMutedShow(int32_t muted) override { manager_->onMicMutedShow(muted); }
    void onNetworkQuality(float quality) override { manager_->onNetworkQuality(quality); }

private:
    std::shared_ptr<GlobalManager> manager_;
    // The flags are atomic so that the waiting loop can poll them without a lock. The error holds
    // a string, which cannot be read and written at once, and therefore has the mutex.
    std::atomic<bool> signedIn_ { false };
    std::atomic<bool> passwordChangeRequired_ { false };
    mutable std::mutex mutex_;
    std::optional<std::pair<int32_t, std::string>> error_;
};

// Pumps the main loop until the condition holds or the time (real seconds) passes.
bool pumpUntil(const std::function<bool()>& condition, double seconds)
{
    // Both callers ignore the result and look at the state again themselves, since a condition may
    // come true just as the time runs out.
    return foundation::RunLoop::main().runUntil(condition, seconds);
}

// Until the engine and the global queues have nothing left to do (the work the sign-in
// success and the sign-out start), for at most the given time.
void settle(const std::shared_ptr<ZREngineObj>& engine, double seconds)
{
    // One deadline covers all passes of the loop. With 30 seconds given and 12 spent in the
    // engine's first settle, the global queues get at most the remaining 18. The steady clock
    // keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto left = [&] { return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count(); };
    while (left() > 0) {
        // Time passes between the loop's test and this call, so the remainder can have dropped
        // below zero; the maximum turns that into no wait.
        engine->settle(std::max(0.0, left()));
        pumpUntil([] { return foundation::globalPendingCount() == 0; }, std::max(0.0, left()));
        foundation::RunLoop::main().runPending();
        // The queues are counted on both sides of the engine's short settle because work in one
        // can start work in the other. Only when the count is zero, the engine is idle and the
        // count is still zero does the wait end early; otherwise another pass begins.
        if (foundation::globalPendingCount() == 0 && engine->settle(0.05) && foundation::globalPendingCount() == 0)
            return;
    }
}

// The sign-in screen's road: the account typed into the screen and its button's sign-in,
// up to the engine's answer.
std::optional<SignInRoad::Error> signIn(LoginViewController& screen, const std::string& server,
    const SignInRoad::Account& account, bool needsAes, RoadObserver& observer, SignInRoad::TransportFailures& failures,
    bool& usedAes)
{
    auto manager = GlobalManager::shareManager();
    auto cloud = CloudManager::sharedInstance();
    // The reason is read when the lambda is called, not here, so it includes a failure logged by
    // the request that has just been made.
    auto unreachable = [&] {
        std::string why = failures.last();
        return SignInRoad::Error { "no usable answer from the server " + server + (why.empty() ? "" : ": " + why) };
    };
    // The server as the server setting leaves it.
    manager->setServer(server);
    if (needsAes) {
        // Only the AES form is readable by a server other than the local emulator, so the
        // road asks first and sends nothing to a server that wants the engine's form.
        const json answer = cloud->asyncNeedAES(server);
        // Anything but a JSON object, null included, is treated as no answer at all and reported
        // with the transport's reason.
        if (!answer.is_object())
            return unreachable();
        if (!LoginViewController::readCapabilities(answer).encryption)
            return SignInRoad::Error { "the server " + server + " does not ask for the AES password form, the only one "
                + "a server other than the local emulator can read; nothing was sent" };
    }

    // The change handler is called by hand after both fields are set and before the button's
    // action, so the screen goes through the same steps as with typed text.
    screen.accountTF()->setText(account.name);
    screen.pwdTF()->setText(account.password);
    screen.textContentChanged();
    screen.doLogin();
    // What the screen refused with, before anything reached the engine.
    auto hud = screen.HUD();
    // Two things count as a refusal: the server alert, or an overlay in custom-view mode. An
    // overlay in another mode does not stop the road, which then goes on to wait for the engine.
    if (screen.serverAlert() || (hud && hud->mode() == ui::ProgressOverlayMode::CustomView)) {
        const std::string shown = hud ? hud->detailsLabelText() : std::string();
        // The screen gives only its displayed text, so the case of an unreachable server is
        // recognised by comparing with the same string-table entry. This works in any language as
        // long as the screen takes its text from that key.
        if (shown == foundation::Bundle::main().localizedString("error.unConnectedServer"))
            return unreachable();
        return SignInRoad::Error { "the sign-in screen refused: " + (shown.empty() ? std::string("no server") : shown)
            + "; nothing was sent" };
    }
    // Read only after doLogin() has got past the refusals. On the earlier returns usedAes keeps
    // the false that run() gave it.
    usedAes = foundation::UserDefaults::standard().boolean("encryption");
    const std::string name = manager->account();

    // The engine answers within its own request time limit.
    auto engine = manager->zrengiObj();
    // Two seconds more than the engine's own limit, so that its timeout can arrive as an error
    // with a code before this loop gives up. A limit of 10 seconds gives a wait of 12.
    const double wait = engine->simulation().requestTimeout + 2.0;
    pumpUntil([&] { return observer.signedIn() || observer.error(); }, wait);
    // The error is tested before the success, so if both were reported the sign-in counts as
    // refused.
    if (auto error = observer.error()) {
        return SignInRoad::Error { "the server " + server + " refused the sign-in of " + name + ": "
            + error->second + " (" + std::to_string(error->first) + ")" };
    }
    if (!observer.signedIn())
        return SignInRoad::Error { "the engine's sign-in to " + server + " did not end within "
            + std::to_string(int(wait)) + " s" };
    return std::nullopt;
}

// The contacts sorted by index letter ("A" to "Z", then "#") and name.
std::vector<std::shared_ptr<Contact>> byIndexLetter(std::vector<std::shared_ptr<Contact>> contacts)
{
    // The leading number puts "#" last. As plain text "#" would sort before "A", but (0, "A") <
    // (0, "Z") < (1, "#") gives the wanted order.
    auto rank = [](const Contact& c) {
        std::string key = c.getFirLetterKey();
        return std::make_pair(key == "#" ? 1 : 0, key);
    };
    // The sort is stable, so contacts with the same letter and the same name stay in the order the
    // database returned them. The list is taken by value and the caller's own is not reordered.
    std::stable_sort(contacts.begin(), contacts.end(), [&](const auto& a, const auto& b) {
        auto ra = rank(*a), rb = rank(*b);
        return ra != rb ? ra < rb : a->name() < b->name();
    });
    return contacts;
}

void printHoldings(std::ostream& out, const std::string& server, bool usedAes, bool passwordChangeRequired)
{
    auto db = DBManager::sharedInstance();
    // Everything here comes from the local database, not from the server. A missing login record
    // prints "?" and account id 0, and a table that yields no value counts as an empty list.
    auto record = db->loadTableFirstData<LoginInfo>();
    auto users = db->loadTableData<User>().value_or(std::vector<std::shared_ptr<User>> {});
    auto contacts = byIndexLetter(db->loadTableData<Contact>().value_or(std::vector<std::shared_ptr<Contact>> {}));

    out << "Signed in to " << server << " as " << (record ? record->account() : std::string("?"));
    if (record && !record->displayName().empty())
        out << " (" << record->displayName() << ")";
    out << ", account id " << (record ? record->accountId() : 0) << ", server kind "
        << (record ? record->appServerType() : std::string("?")) << ", password sent in the "
        << (usedAes ? "AES" : "engine's") << " form\n";
    if (passwordChangeRequired)
        out << "The server requires this account to change its password before it is used\n";
    out << "Stored for the account: " << users.size() << " users, " << contacts.size() << " contacts\n";
    if (!contacts.empty()) {
        out << "First contacts by index letter:\n";
        // Both limits are needed: 3 contacts print 3 lines, 20 contacts print 8.
        for (size_t i = 0; i < contacts.size() && i < kContactsShown; ++i)
            out << "  " << contacts[i]->getFirLetterKey() << "  " << contacts[i]->name() << "\n";
    }
}

// The application shell as the sign-in screen finds it: the main window with the sign-in
// screen in the root navigation, so that the sign-in success can open the dashboard.
struct Shell {
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
    std::shared_ptr<LoginViewController> screen = std::make_shared<LoginViewController>();

    Shell()
    {
        // The delegate and its window are in place before the window becomes key, so code that
        // looks up the application's window during the sign-in finds this one.
        ui::Application::shared().setDelegate(app);
        app->setWindow(window);
        auto nav = std::make_shared<RootNavigationViewController>();
        nav->setViewControllers({ screen });
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        // The result is dropped on purpose. Asking for the view makes the controller load it, so
        // the text fields exist before signIn() writes to them.
        screen->view();
    }
};

} // namespace

std::string SignInRoad::TransportFailures::last()
{
    // This is the mutex of spdlog's base_sink, which is also held while sink_it_ runs, so the text
    // is never copied halfway through an update.
    std::lock_guard lock(mutex_);
    return last_;
}

// Runs with the sink's mutex already held, so it must not lock it again or call last(). From
// "error ---GET: timed out" the marker goes first, leaving "GET: timed out", then the part up to
// the colon, leaving "timed out". Without a colon the rest is kept whole, and a message without
// the marker leaves the earlier failure in place.
void SignInRoad::TransportFailures::sink_it_(const spdlog::details::log_msg& message)
{
    std::string_view text(message.payload.data(), message.payload.size());
    static constexpr std::string_view marker = "error ---";
    auto at = text.find(marker);
    if (at == std::string_view::npos)
        return;
    text.remove_prefix(at + marker.size());
    if (auto colon = text.find(": "); colon != std::string_view::npos)
        text.remove_prefix(colon + 2);
    // A copy is needed because the view points into the log message's buffer, which lasts only for
    // this call.
    last_ = std::string(text);
}

// The sink is dereferenced in run(), so it must not be null.
SignInRoad::SignInRoad(std::shared_ptr<TransportFailures> failures)
    : failures_(std::move(failures))
{
}

std::optional<SignInRoad::Error> SignInRoad::run(
    const std::string& server, const Account& account, bool needsAes, std::ostream& out)
{
    Shell shell;
    auto manager = GlobalManager::shareManager();
    auto engine = manager->zrengiObj();
    auto observer = std::make_shared<RoadObserver>(manager);
    engine->setAVDelegate(observer);

    bool usedAes = false;
    // A failed sign-in returns here, before anything is printed and without a sign-off.
    if (auto error = signIn(*shell.screen, server, account, needsAes, *observer, *failures_, usedAes))
        return error;
    // The preloads of contacts and users, the avatar and the registration the success starts.
    settle(engine, 30.0);
    printHoldings(out, server, usedAes, observer->passwordChangeRequired());

    auto cloud = CloudManager::sharedInstance();
    // The sign-off only starts here. The token tells its outcome, so it is read after settle() has
    // given the request up to 10 seconds; an empty token is taken as the server's confirmation.
    cloud->asyncLogoff();
    settle(engine, 10.0);
    if (cloud->token().empty())
        out << "Signed out; the server ended the session\n";
    else
        out << "Signed out here; the server did not confirm the end of the session\n";
    // The window lets go of the navigation while the shell still holds the screen, the window and
    // the application delegate.
    shell.window->setRootViewController(nullptr);
    return std::nullopt;
}
