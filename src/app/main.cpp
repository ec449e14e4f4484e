// fenwa: the client's main road, as the sign-in screen will run it, from the command line.
//
//   fenwa [--sandbox DIR]
//       starts the local server emulator with its seed data and signs in with one of its
//       accounts;
//   fenwa --server HOST:PORT --ca FILE --account NAME --password-file FILE [--config PLIST]
//         [--sandbox DIR]
//       signs in to another server that speaks the REST interface and asks for the AES form
//       of the password, trusting the given CA.
//
// The road: the capability query, the password encoded as the server asks, the engine's
// sign-in with host and port apart, then the call manager's sign-in success (the account
// stored, the token handed over, contacts and users preloaded into the account's
// database). It prints what the client then holds and signs out. Exit status 0 when the
// road worked; otherwise one line on standard error and 1 (2 for bad arguments).
//
// The sandbox is a fresh temporary folder, removed at the end, unless --sandbox names one,
// which is used as it stands and kept. The application log goes to its Log folder.

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/RootNavigationViewController.h"
#include "app/signin/LoginViewController.h"
#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/QNLogFileWrapper.h"
#include "components/QNLogWrapper.h"
#include "components/User.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LogSinks.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TrustStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/Window.h"
#include "server/AES128Encrypt.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"
#include "zrsdk/ZREngineObj.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kRoadFailed = 1;
constexpr int kBadArguments = 2;
// How many contacts the summary lists.
constexpr size_t kContactsShown = 8;

void usage(std::ostream& out)
{
    out << "usage: fenwa [--sandbox DIR]\n"
           "       fenwa --server HOST:PORT --ca FILE --account NAME --password-file FILE [--config PLIST]\n"
           "             [--sandbox DIR]\n"
           "\n"
           "Runs the client's sign-in road: against the local server emulator with its seed data, or\n"
           "against another server (which must ask for the AES password form), then prints what the\n"
           "client holds and signs out.\n"
           "  --sandbox DIR        keep the client's files in DIR (used as it stands when it exists)\n"
           "  --server HOST:PORT   the conferencing server\n"
           "  --ca FILE            the certificate authority (PEM) that the server's certificate comes from\n"
           "  --account NAME       the account to sign in with\n"
           "  --password-file FILE a file holding the password (one line)\n"
           "  --config PLIST       a property list whose keys (\"Gkey\", \"GIv\", ...) override the\n"
           "                       bundle's configuration\n";
}

struct Options {
    std::optional<fs::path> sandbox;
    std::string server;
    std::string ca;
    std::string account;
    std::string passwordFile;
    std::string config;
    bool help = false;

    bool againstOtherServer() const { return !server.empty(); }
};

// An error the road stops on: one line for the user.
struct RoadError {
    std::string message;
    int status = kRoadFailed;
};

std::optional<RoadError> parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--sandbox" && value(text) && !text.empty()) {
            options.sandbox = text;
        } else if (arg == "--server" && value(options.server)) {
        } else if (arg == "--ca" && value(options.ca)) {
        } else if (arg == "--account" && value(options.account)) {
        } else if (arg == "--password-file" && value(options.passwordFile)) {
        } else if (arg == "--config" && value(options.config)) {
        } else {
            return RoadError { "bad argument: " + arg + " (see --help)", kBadArguments };
        }
    }
    if (options.help)
        return std::nullopt;
    if (options.againstOtherServer()) {
        if (options.ca.empty() || options.account.empty() || options.passwordFile.empty())
            return RoadError { "--server needs --ca, --account and --password-file", kBadArguments };
        if (!CloudManager::isValidServerAddress(options.server))
            return RoadError { "--server must be HOST:PORT or HOST, without a scheme or a path", kBadArguments };
    } else if (!options.ca.empty() || !options.account.empty() || !options.passwordFile.empty()
        || !options.config.empty()) {
        return RoadError { "--ca, --account, --password-file and --config go with --server", kBadArguments };
    }
    return std::nullopt;
}

std::optional<std::string> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

// Keeps the last transport failure the log reports ("error ---GET: ..."), so that a road
// that stops on it can say why. The transport never logs an address, a token or a body.
class TransportFailures : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::string last()
    {
        std::lock_guard lock(mutex_);
        return last_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        std::string_view text(message.payload.data(), message.payload.size());
        static constexpr std::string_view marker = "error ---";
        auto at = text.find(marker);
        if (at == std::string_view::npos)
            return;
        text.remove_prefix(at + marker.size());
        if (auto colon = text.find(": "); colon != std::string_view::npos)
            text.remove_prefix(colon + 2);
        last_ = std::string(text);
    }
    void flush_() override { }

private:
    std::string last_;
};

// Stands between the engine and the call manager: every event goes on to the call
// manager as before, and the road learns how the sign-in ended.
class RoadObserver : public ZREngineDelegate, public AVEngineDelegate {
public:
    explicit RoadObserver(std::shared_ptr<GlobalManager> manager)
        : manager_(std::move(manager))
    {
    }

    bool signedIn() const { return signedIn_.load(); }
    std::optional<std::pair<int32_t, std::string>> error() const
    {
        std::lock_guard lock(mutex_);
        return error_;
    }
    bool passwordChangeRequired() const { return passwordChangeRequired_.load(); }

    void onLoginSucceed(const std::shared_ptr<ZRUserInfo>& user) override
    {
        manager_->onLoginSucceed(user);
        passwordChangeRequired_ = user && user->passwordChangeRequired();
        signedIn_ = true;
    }
    void onError(const std::shared_ptr<ZRError>& error) override
    {
        manager_->onError(error);
        if (error) {
            std::lock_guard lock(mutex_);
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
    std::atomic<bool> signedIn_ { false };
    std::atomic<bool> passwordChangeRequired_ { false };
    mutable std::mutex mutex_;
    std::optional<std::pair<int32_t, std::string>> error_;
};

// Pumps the main loop until the condition holds or the time (real seconds) passes.
bool pumpUntil(const std::function<bool()>& condition, double seconds)
{
    return foundation::RunLoop::main().runUntil(condition, seconds);
}

// Until the engine and the global queues have nothing left to do (the work the sign-in
// success and the sign-out start), for at most the given time.
void settle(const std::shared_ptr<ZREngineObj>& engine, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto left = [&] { return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count(); };
    while (left() > 0) {
        engine->settle(std::max(0.0, left()));
        pumpUntil([] { return foundation::globalPendingCount() == 0; }, std::max(0.0, left()));
        foundation::RunLoop::main().runPending();
        if (foundation::globalPendingCount() == 0 && engine->settle(0.05) && foundation::globalPendingCount() == 0)
            return;
    }
}

// The server text split as the sign-in screen does: the port is the last piece after ":"
// when there are two or more, and the host is the text without ":" and that port.
void splitServer(const std::string& server, std::string& host, std::string& port)
{
    port.clear();
    const size_t colon = server.rfind(':');
    if (colon != std::string::npos)
        port = server.substr(colon + 1);
    host = port.empty() ? server : server.substr(0, colon);
}

int32_t portNumber(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<int32_t>(std::stol(text));
}

struct Account {
    std::string name;
    std::string password;
};

// A seed account that may sign in as it is: active and without a forced password change.
std::optional<Account> seedAccount(const json& seed)
{
    for (const auto& a : seed.value("accounts", json::array())) {
        if (a.value("passwordChangeRequired", false) || a.value("status", std::string("active")) != "active")
            continue;
        return Account { a.value("account", std::string()), a.value("password", std::string()) };
    }
    return std::nullopt;
}

// The sign-in screen's road, from the capability query to the engine's answer.
std::optional<RoadError> signIn(const std::string& server, const Account& account, bool needsAes,
    RoadObserver& observer, TransportFailures& failures, bool& usedAes)
{
    auto manager = GlobalManager::shareManager();
    auto cloud = CloudManager::sharedInstance();
    manager->setServer(server);
    manager->setAccount(account.name);
    manager->setPwd(account.password);
    manager->setChangeMinePwdVC(false);

    std::string host, port;
    splitServer(server, host, port);
    manager->setPort(port);

    // The capability query has the whole server text, so that the client keeps the port.
    const json answer = cloud->asyncNeedAES(server);
    if (!answer.is_object()) {
        std::string why = failures.last();
        return RoadError { "no usable answer from the server " + server + (why.empty() ? "" : ": " + why) };
    }
    manager->setAppServerType(answer.value("appServerType", json()) == "KSV" ? "KSV" : "DRB");

    auto& defaults = foundation::UserDefaults::standard();
    auto flag = [](const json& features, const char* key) {
        auto it = features.find(key);
        return it != features.end() && it->is_boolean() && it->get<bool>();
    };
    auto features = answer.find("featureControl");
    if (features != answer.end() && features->is_object()) {
        usedAes = flag(*features, "passwordEncryptionWithAES");
        defaults.setBool("encryption", usedAes);
        defaults.setBool("enableChangePassword", flag(*features, "enableChangePassword"));
        defaults.setBool("enableConfCtrlInCall", flag(*features, "enableConfCtrlInCall"));
    } else {
        usedAes = false;
        defaults.setBool("encryption", false);
        defaults.setBool("enableChangePassword", true);
        defaults.setBool("enableConfCtrlInCall", false);
    }
    if (needsAes && !usedAes)
        return RoadError { "the server " + server + " does not ask for the AES password form, the only one "
            + "a server other than the local emulator can read; nothing was sent" };

    auto engine = manager->zrengiObj();
    std::optional<std::string> encoded = usedAes ? AES128Encrypt::AES128Encrypt(account.password)
                                                 : std::optional(engine->encryptPassword(account.password));
    if (!encoded)
        return RoadError { "the password could not be encoded; nothing was sent" };

    QNLogWrapper::logInfo("login:dologin");
    const int32_t enginePort = portNumber(port);
    foundation::dispatchMain([engine, host, enginePort, name = account.name, encoded = *encoded] {
        engine->avlogin(host, enginePort, name, encoded);
    });

    // The engine answers within its own request time limit.
    const double wait = engine->simulation().requestTimeout + 2.0;
    pumpUntil([&] { return observer.signedIn() || observer.error(); }, wait);
    if (auto error = observer.error()) {
        return RoadError { "the server " + server + " refused the sign-in of " + account.name + ": " + error->second
            + " (" + std::to_string(error->first) + ")" };
    }
    if (!observer.signedIn())
        return RoadError { "the engine's sign-in to " + server + " did not end within " + std::to_string(int(wait))
            + " s" };
    return std::nullopt;
}

// The contacts sorted by index letter ("A" to "Z", then "#") and name.
std::vector<std::shared_ptr<Contact>> byIndexLetter(std::vector<std::shared_ptr<Contact>> contacts)
{
    auto rank = [](const Contact& c) {
        std::string key = c.getFirLetterKey();
        return std::make_pair(key == "#" ? 1 : 0, key);
    };
    std::stable_sort(contacts.begin(), contacts.end(), [&](const auto& a, const auto& b) {
        auto ra = rank(*a), rb = rank(*b);
        return ra != rb ? ra < rb : a->name() < b->name();
    });
    return contacts;
}

void printHoldings(const std::string& server, bool usedAes, bool passwordChangeRequired)
{
    auto db = DBManager::sharedInstance();
    auto record = db->loadTableFirstData<LoginInfo>();
    auto users = db->loadTableData<User>().value_or(std::vector<std::shared_ptr<User>> {});
    auto contacts = byIndexLetter(db->loadTableData<Contact>().value_or(std::vector<std::shared_ptr<Contact>> {}));

    std::cout << "Signed in to " << server << " as " << (record ? record->account() : std::string("?"));
    if (record && !record->displayName().empty())
        std::cout << " (" << record->displayName() << ")";
    std::cout << ", account id " << (record ? record->accountId() : 0) << ", server kind "
              << (record ? record->appServerType() : std::string("?")) << ", password sent in the "
              << (usedAes ? "AES" : "engine's") << " form\n";
    if (passwordChangeRequired)
        std::cout << "The server requires this account to change its password before it is used\n";
    std::cout << "Stored for the account: " << users.size() << " users, " << contacts.size() << " contacts\n";
    if (!contacts.empty()) {
        std::cout << "First contacts by index letter:\n";
        for (size_t i = 0; i < contacts.size() && i < kContactsShown; ++i)
            std::cout << "  " << contacts[i]->getFirLetterKey() << "  " << contacts[i]->name() << "\n";
    }
}

// The application shell as the sign-in screen finds it: the main window with the sign-in
// screen in the root navigation, so that the sign-in success can open the dashboard.
struct Shell {
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();

    Shell()
    {
        ui::Application::shared().setDelegate(app);
        app->setWindow(window);
        auto nav = std::make_shared<RootNavigationViewController>();
        nav->setViewControllers({ std::make_shared<LoginViewController>() });
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
};

int runRoad(const Options& options, std::unique_ptr<emulator::Emulator>& emu, TransportFailures& failures)
{
    auto fail = [](const RoadError& error) {
        std::cerr << "fenwa: " << error.message << std::endl;
        return error.status;
    };

    Account account;
    std::string server;
    if (options.againstOtherServer()) {
        if (!fs::is_regular_file(options.ca) || !readFile(options.ca))
            return fail({ "cannot read the CA file " + options.ca });
        auto password = readFile(options.passwordFile);
        if (!password)
            return fail({ "cannot read the password file " + options.passwordFile });
        // One line: its line break is not part of the password.
        if (auto end = password->find_first_of("\r\n"); end != std::string::npos)
            password->resize(end);
        if (password->empty())
            return fail({ "the password file " + options.passwordFile + " holds no password" });
        account = { options.account, std::move(*password) };
        if (!options.config.empty()) {
            auto bytes = readFile(options.config);
            auto config = bytes ? foundation::PropertyList::parse(*bytes) : std::nullopt;
            if (!config || !config->is_object())
                return fail({ "cannot read " + options.config + " as a property list of keys and values" });
            foundation::Bundle::main().setInfoOverrides(*config);
        }
        server = options.server;
        foundation::TrustStore::setCAFile(options.ca);
    } else {
        emulator::Options emulatorOptions;
        emulatorOptions.seedData = emulator::State::defaultSeed();
        auto seeded = seedAccount(emulatorOptions.seedData);
        if (!seeded)
            return fail({ "the emulator's seed data has no account to sign in with" });
        account = *seeded;
        try {
            emu = std::make_unique<emulator::Emulator>(emulatorOptions);
            emu->start();
        } catch (const std::exception& error) {
            return fail({ std::string("the local server emulator did not start: ") + error.what() });
        }
        server = emu->address();
        foundation::TrustStore::setCAFile(emu->caFile());
    }

    Shell shell;
    auto manager = GlobalManager::shareManager();
    auto engine = manager->zrengiObj();
    auto observer = std::make_shared<RoadObserver>(manager);
    engine->setAVDelegate(observer);

    bool usedAes = false;
    if (auto error = signIn(server, account, options.againstOtherServer(), *observer, failures, usedAes))
        return fail(*error);
    // The preloads of contacts and users, the avatar and the registration the success starts.
    settle(engine, 30.0);
    printHoldings(server, usedAes, observer->passwordChangeRequired());

    auto cloud = CloudManager::sharedInstance();
    cloud->asyncLogoff();
    settle(engine, 10.0);
    if (cloud->token().empty())
        std::cout << "Signed out; the server ended the session\n";
    else
        std::cout << "Signed out here; the server did not confirm the end of the session\n";
    shell.window->setRootViewController(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (auto error = parse(argc, argv, options)) {
        std::cerr << "fenwa: " << error->message << std::endl;
        return error->status;
    }
    if (options.help) {
        usage(std::cout);
        return 0;
    }

    foundation::RunLoop::bindMainThread();
    // Screens are laid out with the glyph metrics the renderer draws with.
    ui::PangoTextMeasurer::install();

    // The sandbox: the one named, kept and used as it stands, or a fresh one removed at the end.
    fs::path root;
    bool keep = true;
    std::error_code ec;
    if (options.sandbox) {
        root = fs::absolute(*options.sandbox, ec);
        fs::create_directories(root, ec);
        if (!fs::is_directory(root)) {
            std::cerr << "fenwa: cannot use " << options.sandbox->string() << " as the sandbox folder" << std::endl;
            return kRoadFailed;
        }
    } else {
        std::string pattern = (fs::temp_directory_path() / "fenwa-run-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "fenwa: cannot make a temporary sandbox folder" << std::endl;
            return kRoadFailed;
        }
        root = pattern;
        keep = false;
    }
    foundation::Sandbox::setUp(root);

    // The application log in the sandbox, as the application keeps it; the console stays
    // for the road's own lines.
    auto failures = std::make_shared<TransportFailures>();
    QNLogFileWrapper logFile(foundation::Sandbox::documents() / "Log", AppDelegate::kLogFileName);
    foundation::LogSinks::configure({ logFile.fileSink(AppDelegate::kMaximumLogFileSize), failures });

    std::unique_ptr<emulator::Emulator> emu;
    const int status = runRoad(options, emu, *failures);

    // Whatever is still under way (a request that outlived its wait) must not outlive the
    // emulator or the sandbox: the process ends here, without running static destructors
    // under threads that still work.
    QNLogWrapper::flush();
    if (emu)
        emu->stop();
    if (!keep)
        fs::remove_all(root, ec);
    else if (status == 0)
        std::cout << "Sandbox kept in " << root.string() << "\n";
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}
