// fenwa-road: the client's sign-in road from the command line (scripts/run --road).
//
//   fenwa-road [--sandbox DIR]
//       starts the local server emulator with its seed data and signs in with one of its
//       accounts;
//   fenwa-road --server HOST:PORT --ca FILE --account NAME --password-file FILE [--config PLIST]
//              [--sandbox DIR]
//       signs in to another server that speaks the REST interface and asks for the AES form
//       of the password, trusting the given CA.
//
// The road itself is SignInRoad's. Exit status 0 when the road worked; otherwise one line
// on standard error and 1 (2 for bad arguments).
//
// The sandbox is a fresh temporary folder, removed at the end, unless --sandbox names one,
// which is used as it stands and kept. The application log goes to its Log folder.

#include "app/AppDelegate.h"
#include "app/signin/SignInRoad.h"
#include "components/QNLogFileWrapper.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LogSinks.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TrustStore.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr int kRoadFailed = SignInRoad::kRoadFailed;
constexpr int kBadArguments = 2;

using RoadError = SignInRoad::Error;
using Account = SignInRoad::Account;

void usage(std::ostream& out)
{
    out << "usage: fenwa-road [--sandbox DIR]\n"
           "       fenwa-road --server HOST:PORT --ca FILE --account NAME --password-file FILE [--config PLIST]\n"
           "                  [--sandbox DIR]\n"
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

int runRoad(const Options& options, std::unique_ptr<emulator::Emulator>& emu,
    const std::shared_ptr<SignInRoad::TransportFailures>& failures)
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

    SignInRoad road(failures);
    if (auto error = road.run(server, account, options.againstOtherServer(), std::cout))
        return fail(*error);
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
    auto failures = std::make_shared<SignInRoad::TransportFailures>();
    QNLogFileWrapper logFile(foundation::Sandbox::documents() / "Log", AppDelegate::kLogFileName);
    foundation::LogSinks::configure({ logFile.fileSink(AppDelegate::kMaximumLogFileSize), failures });

    std::unique_ptr<emulator::Emulator> emu;
    const int status = runRoad(options, emu, failures);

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
