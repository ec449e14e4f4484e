// The engine's configuration at launch, the application's log files and the call rate
// that follows the network kind.
#include "app/AppDelegate.h"

#include "components/FileTools.h"
#include "components/QNLogFileWrapper.h"
#include "components/QNLogWrapper.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LogSinks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TrustStore.h"
#include "platform/foundation/UserDefaults.h"
#include "zrsdk/ZREngineObj.h"

#include <spdlog/spdlog.h>

namespace {

constexpr int32_t kEngineLogLevel = 1;
constexpr const char* kEngineLogFile = "zrsdk";
constexpr int64_t kEngineLogSize = 409600;
constexpr const char* kEngineConfigFile = "config";
constexpr int32_t kMaxRecvVideo = 1;
constexpr int32_t kCallLogMaxSize = 50;
constexpr int32_t kDefaultBandwidth = 2048;

} // namespace

// The result is an empty path when neither source supplies a file.
std::string AppDelegate::rootCertificatePath()
{
    // The authority the application was told to trust wins over the bundle's own.
    const std::string given = foundation::TrustStore::caFile();
    if (!given.empty())
        return given;
    return FileTools::bundleFile("rootca.pem").value_or("");
}

// Configures the shared engine once its log directory is ready, then applies the saved call rate,
// picture settings and user agent. The launch runs this before it starts the motion feed.
void AppDelegate::initZRSDK()
{
    auto engine = GlobalManager::shareManager()->zrengiObj();
    const std::string documents = FileTools::getDocumentsFailePath();
    auto& defaults = foundation::UserDefaults::standard();

    engine->enableWhiteBoard(false);
    const std::string logs = documents + "/Log";
    // Goes first because it creates the directory that setLog() is given next, and sets up the
    // sinks for the messages that follow.
    setQNLog(logs);
    engine->setLog(kEngineLogLevel, logs, kEngineLogFile, kEngineLogSize);
    QNLogWrapper::logInfo("zrengine.setlog");
    engine->enableLog(true);
    QNLogWrapper::logInfo("zrengine.enbaleLog");
    engine->initialize(documents, kEngineConfigFile);
    QNLogWrapper::logInfo("zrengine.initialize");
    engine->enableSecure(true);
    engine->setMaxRecvVideo(kMaxRecvVideo);
    QNLogWrapper::logInfo("zrengine.setMaxReciveVideo(1)");
    engine->enablePreview(false);
    QNLogWrapper::logInfo("zrengine.enablePreview(false)");
    // With no certificate at all the engine gets none and refuses secure connections.
    engine->setRootCA(rootCertificatePath());
    QNLogWrapper::logInfo("zrengine.setRootCA");
    engine->setCallLogMaxSize(kCallLogMaxSize);
    // Also applies the rate for the present network, so the engine has a bandwidth before any
    // change is reported, provided the network is reachable.
    netWorkChange();
    engine->enableHD(defaults.boolean(kHDKey));
    engine->enableHighFPS(defaults.boolean(kHighFPSKey));
    const auto& bundle = foundation::Bundle::main();
    engine->setUserAgent(bundle.infoString("CFBundleDisplayName"), bundle.infoString("CFBundleVersion"));
    // The presence of the key decides, not its value, so the camera is switched only on the first
    // launch with these defaults.
    if (!defaults.contains(kFirstLaunchKey)) {
        engine->switchCamera();
        defaults.setString(kFirstLaunchKey, "isNoFirst");
        defaults.synchronize();
    }
}

void AppDelegate::saveFile(const std::filesystem::path& logsDirectory)
{
    // Takes the copy's error instead of letting it throw, so a failed copy does not stop the
    // launch.
    std::error_code ec;
    std::filesystem::copy_file(logsDirectory / kLogFileName, logsDirectory / kPreviousLogFileName,
        std::filesystem::copy_options::overwrite_existing, ec);
}

void AppDelegate::setQNLog(const std::filesystem::path& logsDirectory)
{
    namespace fs = std::filesystem;
    QNLogFileWrapper manager(logsDirectory, kLogFileName);
    std::error_code ec;
    fs::create_directories(logsDirectory, ec);

    // A large log is carried over to the second file before the file logger opens it;
    // the second file is replaced, never appended to.
    const fs::path current = logsDirectory / kLogFileName;
    const fs::path previous = logsDirectory / kPreviousLogFileName;
    // The order of the tests matters. On failure file_size() returns the largest possible value,
    // which would pass the size test, so ec is checked after it.
    if (fs::is_regular_file(current, ec) && fs::file_size(current, ec) > kLogFileCarryOverSize && !ec) {
        fs::remove(previous, ec);
        saveFile(logsDirectory);
        // With the old file gone, the file sink set up below begins a new log instead of
        // continuing the large one.
        fs::remove(current, ec);
    }

    foundation::LogSinks::configure({
        foundation::LogSinks::systemLog(),
        foundation::LogSinks::console(),
        manager.fileSink(kMaximumLogFileSize),
    });
}

// Chooses the saved rate for the network kind, 1 for cellular and 2 for Wi-Fi, and passes it to
// the engine. It runs on every reported change and once from netWorkChange().
void AppDelegate::applyReachability(int status)
{
    auto& defaults = foundation::UserDefaults::standard();
    int64_t rate = 0;
    switch (status) {
    case 1: rate = defaults.integer(kCellularRateKey); break;
    case 2: rate = defaults.integer(kWifiRateKey); break;
    default:
        // Unknown or unreachable: the rate in force stays.
        spdlog::info("network not reachable ({})", status);
        return;
    }
    // A stored 0 counts as not set: with status 2, a saved 1024 is sent as it is, while 0 becomes
    // 2048.
    const int32_t bandwidth = rate != 0 ? int32_t(rate) : kDefaultBandwidth;
    GlobalManager::shareManager()->zrengiObj()->setBandwidth(bandwidth);
    QNLogWrapper::logInfo("zrengine.setBandwidth(" + std::to_string(bandwidth) + ")");
}

void AppDelegate::netWorkChange()
{
    // The observer is added only when the monitor is first created. A later call restarts the
    // notifier and applies the current status without a second observer, which would handle every
    // change twice. A notification without a status gives -1, which leaves the rate alone.
    if (!reachability_) {
        reachability_ = foundation::Reachability::forInternetConnection();
        // Removed when this delegate ends.
        foundation::NotificationCenter::defaultCenter().addObserver(foundation::kReachabilityChangedNotification,
            reachability_.get(),
            [this](const foundation::Notification& note) { applyReachability(note.userInfo.value("status", -1)); },
            this);
    }
    reachability_->startNotifier();
    // The monitor reports the state it starts with.
    applyReachability(static_cast<int>(reachability_->currentStatus()));
}
