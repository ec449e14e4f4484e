/*
 * Runs AppDelegate's start-up steps against an engine object that records every operation with its
 * arguments, then compares the record with what is expected. SetUp empties the record, the test
 * drives the delegate or reports a network status, and operationsNamed and bandwidths read back
 * what was sent. The simulated network status, the CA file and the default logger reach beyond a
 * single test, so TearDown puts them back. The last test looks at log files in the sandbox instead
 * of at the engine.
 */
#include "support/SandboxFixture.h"

#include "app/AppDelegate.h"
#include "components/QNLogWrapper.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/TrustStore.h"
#include "zrsdk/ZREngineObj.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <fstream>

using foundation::Reachability;
using foundation::ReachabilityStatus;
namespace fs = std::filesystem;

namespace {

class EngineSetUpTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        // Kept because setQNLog is called by the log test; that test and TearDown both put this
        // logger back.
        previousLogger = spdlog::default_logger();
        // A fixed status keeps the results independent of the network of the machine that runs the
        // tests; std::nullopt in TearDown ends the simulation.
        Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWiFi);
        engine = GlobalManager::shareManager()->zrengiObj();
        // Whatever was recorded before is dropped, since the first test compares the complete list
        // of names from its first entry on.
        engine->clearOperations();
    }
    void TearDown() override
    {
        app.reset();
        Reachability::setSimulatedStatus(std::nullopt);
        foundation::TrustStore::setCAFile({});
        // Flushed while the sandbox folders still stand, before the logger is exchanged and the
        // fixture below is torn down.
        QNLogWrapper::flush();
        spdlog::set_default_logger(previousLogger);
        SandboxFixture::TearDown();
    }
    std::vector<ZROperation> operationsNamed(const std::string& name) const { return engine->operationsNamed(name); }
    // The bandwidths sent since the last clearing.
    std::vector<int64_t> bandwidths() const
    {
        std::vector<int64_t> out;
        // at() throws when "kbps" is absent, so an operation without a rate fails the test instead
        // of counting as zero.
        for (auto& op : operationsNamed("setBandwidth"))
            out.push_back(op.args.at("kbps").get<int64_t>());
        return out;
    }
    // Setting the status is followed by running the main loop's pending work, so that what the
    // change queued there is done before the caller reads the engine's record.
    void report(ReachabilityStatus status)
    {
        Reachability::setSimulatedStatus(status);
        foundation::RunLoop::main().runPending();
    }

    std::shared_ptr<spdlog::logger> previousLogger;
    std::shared_ptr<ZREngineObj> engine;
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
};

TEST_F(EngineSetUpTest, ConfiguresTheEngineInOrderAndSwitchesTheCameraOnTheFirstLaunchOnly)
{
    foundation::UserDefaults::standard().setBool("set_HD", true);
    app->initZRSDK();
    // The list is compared as a whole: an extra, missing or moved operation fails. "switchCamera"
    // comes last and belongs to the first launch only.
    const std::vector<std::string> expected = { "enableWhiteBoard", "setLog", "enableLog", "initialize",
        "enableSecure", "setMaxRecvVideo", "enablePreview", "setRootCA", "setCallLogMaxSize", "setBandwidth",
        "enableHD", "enableHighFPS", "setUserAgent", "switchCamera" };
    EXPECT_EQ(engine->operationNames(), expected);

    const std::string documents = foundation::Sandbox::documents().string();
    EXPECT_EQ(operationsNamed("enableWhiteBoard").at(0).args.at("enabled"), false);
    EXPECT_EQ(operationsNamed("setLog").at(0).args,
        (nlohmann::json { { "level", 1 }, { "path", documents + "/Log" }, { "file", "zrsdk" }, { "size", 409600 } }));
    EXPECT_EQ(operationsNamed("initialize").at(0).args,
        (nlohmann::json { { "path", documents }, { "filename", "config" } }));
    EXPECT_EQ(operationsNamed("enableSecure").at(0).args.at("enabled"), true);
    EXPECT_EQ(operationsNamed("setMaxRecvVideo").at(0).args.at("count"), 1);
    EXPECT_EQ(operationsNamed("enablePreview").at(0).args.at("enabled"), false);
    EXPECT_EQ(operationsNamed("setCallLogMaxSize").at(0).args.at("size"), 50);
    EXPECT_EQ(operationsNamed("enableHD").at(0).args.at("enabled"), true);
    EXPECT_EQ(operationsNamed("enableHighFPS").at(0).args.at("enabled"), false);
    EXPECT_EQ(foundation::UserDefaults::standard().string("isFirst"), "isNoFirst");
    EXPECT_TRUE(fs::is_directory(foundation::Sandbox::documents() / "Log"));

    // The next launch, also without a call in between, does not switch again.
    engine->clearOperations();
    // A new delegate shows that the first launch is remembered in the user defaults, under
    // "isFirst", and not in the delegate object.
    AppDelegate second;
    second.initZRSDK();
    EXPECT_TRUE(operationsNamed("switchCamera").empty());
    // "setUserAgent" is the step just before the camera switch, so its presence proves that the
    // second run got that far and left the switch out.
    EXPECT_EQ(operationsNamed("setUserAgent").size(), 1u);
}

TEST_F(EngineSetUpTest, RootCertificatesComeFromTheGivenAuthorityElseTheBundle)
{
    const fs::path given = sandboxRoot / "authority.pem";
    // One header line is enough, as the test compares paths and not certificates.
    std::ofstream(given) << "-----BEGIN CERTIFICATE-----\n";
    foundation::TrustStore::setCAFile(given.string());
    EXPECT_EQ(AppDelegate::rootCertificatePath(), given.string());
    app->initZRSDK();
    EXPECT_EQ(operationsNamed("setRootCA").at(0).args.at("path"), given.string());

    // The bundle carries no "rootca.pem": the engine gets no authority at all.
    foundation::TrustStore::setCAFile({});
    EXPECT_EQ(AppDelegate::rootCertificatePath(), "");
}

TEST_F(EngineSetUpTest, TheCallRateFollowsTheNetworkKind)
{
    auto& defaults = foundation::UserDefaults::standard();
    struct Row {
        const char* cellular; // saved rate, none when null
        const char* wifi;
        ReachabilityStatus network;
        int64_t sent;
    };
    // A missing rate, "0" and text that is no number all give 2048. Otherwise the kind of network
    // picks the saved rate: with "512" and "1024", cellular sends 512 and Wi-Fi 1024. Some
    // neighbouring rows report the same status twice, and a rate is expected each time.
    const Row rows[] = {
        { nullptr, nullptr, ReachabilityStatus::reachableViaWWAN, 2048 },
        { nullptr, nullptr, ReachabilityStatus::reachableViaWiFi, 2048 },
        { "0", "0", ReachabilityStatus::reachableViaWWAN, 2048 },
        { "512", "1024", ReachabilityStatus::reachableViaWWAN, 512 },
        { "512", "1024", ReachabilityStatus::reachableViaWiFi, 1024 },
        { "512", "fast", ReachabilityStatus::reachableViaWiFi, 2048 }, // not a number
    };
    app->netWorkChange();
    for (const Row& row : rows) {
        // A null removes the key, as a rate saved by an earlier row would otherwise still count.
        row.cellular ? defaults.setString("set_Band_4G", row.cellular) : defaults.remove("set_Band_4G");
        row.wifi ? defaults.setString("set_Band_Wifi", row.wifi) : defaults.remove("set_Band_Wifi");
        engine->clearOperations();
        report(row.network);
        // Exactly one rate must follow each report. The pointer difference prints the index of the
        // failing row.
        EXPECT_EQ(bandwidths(), std::vector<int64_t> { row.sent }) << (&row - rows);
    }

    // Offline leaves the last rate; back on Wi-Fi sends the Wi-Fi rate again.
    defaults.setString("set_Band_Wifi", "768");
    engine->clearOperations();
    report(ReachabilityStatus::notReachable);
    EXPECT_TRUE(bandwidths().empty());
    report(ReachabilityStatus::reachableViaWiFi);
    EXPECT_EQ(bandwidths(), std::vector<int64_t> { 768 });
}

TEST_F(EngineSetUpTest, TheLogIsCarriedOverOnlyWhenPastTwentyMillionBytes)
{
    const fs::path logs = foundation::Sandbox::documents() / "Log";
    const fs::path current = logs / AppDelegate::kLogFileName;
    const fs::path second = logs / AppDelegate::kPreviousLogFileName;
    const std::string older = "an older copy";
    struct Row {
        uintmax_t size;
        bool carried;
    };
    // The limit itself still keeps the log: 20,000,000 bytes stay in place, and one byte more
    // moves them to the second file.
    for (Row row : { Row { 20'000'000, false }, Row { 20'000'001, true } }) {
        fs::remove_all(logs);
        fs::create_directories(logs);
        std::ofstream(second) << older;
        std::ofstream(current) << "from the last launch\n";
        // Stretches the short file to the wanted size without writing twenty million bytes by
        // hand.
        fs::resize_file(current, row.size);

        app->setQNLog(logs);
        QNLogWrapper::flush();
        if (row.carried) {
            // Replaced by the copy, not appended to; the log starts afresh.
            EXPECT_EQ(fs::file_size(second), row.size);
            // Not compared with zero, because the fresh log may already hold a few lines.
            EXPECT_LT(fs::file_size(current), 1000u);
        } else {
            EXPECT_EQ(fs::file_size(current), row.size);
            EXPECT_EQ(fs::file_size(second), older.size());
        }
        // Put back before the next row deletes the folder that setQNLog was given.
        spdlog::set_default_logger(previousLogger);
    }
}

} // namespace
