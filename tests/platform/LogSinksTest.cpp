/*
 * Installs a rolling file sink as spdlog's output and checks the files it leaves, then checks
 * which sinks can be made at all.
 */
#include "support/SandboxFixture.h"

#include "platform/foundation/LogSinks.h"

#include <spdlog/spdlog.h>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

class LogSinksTest : public fenwa::test::SandboxFixture { };

TEST_F(LogSinksTest, TheRollingFileStaysUnderItsCap)
{
    const fs::path file = Sandbox::documents() / "Log" / "app.log";
    // The 200 messages of 35 characters come to 7000 bytes, so a cap of 2000 with one older file
    // kept must roll several times and drop the oldest lines.
    auto sink = LogSinks::rollingFile(file, 2000, 1);
    ASSERT_TRUE(sink);
    LogSinks::configure({ sink, nullptr });
    for (int i = 0; i < 200; ++i)
        spdlog::info("[Info] line {:03} of the rolling file", i);
    // Buffered lines must reach the disk before the size is read.
    spdlog::default_logger()->flush();

    EXPECT_LE(FileManager::size(file), 2000u);
    EXPECT_GT(FileManager::size(file), 0u);
    EXPECT_TRUE(FileManager::exists(Sandbox::documents() / "Log" / "app.1.log"));
    EXPECT_FALSE(FileManager::exists(Sandbox::documents() / "Log" / "app.2.log"));
    EXPECT_NE(FileManager::read(file)->find("line 199"), std::string::npos);
}

TEST_F(LogSinksTest, AFileThatCannotBeOpenedGivesNoSink)
{
    // A folder under the log's name makes opening it as a file fail.
    FileManager::makeFolder(Sandbox::documents() / "taken.log");
    EXPECT_FALSE(LogSinks::rollingFile(Sandbox::documents() / "taken.log", 1000, 0));
    EXPECT_TRUE(LogSinks::console());
    EXPECT_TRUE(LogSinks::systemLog());
}

} // namespace
