/*
 * Checks the text log from the logging calls down to the file on disk. A test first calls
 * useFileLogger() to route logging into one file in the sandbox, then logs, flushes and reads the
 * file back line by line. The flush is needed because info and verbose lines may be written after
 * the call returns; an error line waits by itself. The fixture saves the process-wide default
 * logger and puts it back afterwards.
 */
#include "support/SandboxFixture.h"

#include "components/QNLogFileWrapper.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/LogSinks.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that is missing or empty gives empty text, so a failed read shows up in the expectations
// that follow.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The newline that ends the last line adds no empty entry, so the number of entries equals the
// number of lines logged.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A file logger over the log-file manager, as the launch sets it up, for one test.
class QNLogWrapperTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        // Kept because the default logger is global to the process; TearDown() restores it for the
        // tests that follow.
        previous = spdlog::default_logger();
        logs = foundation::Sandbox::documents() / "Log";
    }
    void TearDown() override
    {
        // Flushes while the file logger is still the default and the sandbox still exists.
        QNLogWrapper::flush();
        spdlog::set_default_logger(previous);
        SandboxFixture::TearDown();
    }
    // The default limit is 40 * 1024 * 1024 bytes, far more than these tests write.
    void useFileLogger(size_t maximumFileSize = 41943040)
    {
        QNLogFileWrapper manager(logs, "DIRUZIZ.log");
        auto sink = manager.fileSink(maximumFileSize);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(sink);
        sink->set_pattern("%v"); // the text alone, to read it back exactly
        foundation::LogSinks::configure({ sink });
    }
    std::string logText() const { return readFile(logs / "DIRUZIZ.log"); }

    std::shared_ptr<spdlog::logger> previous;
    fs::path logs;
};

TEST_F(QNLogWrapperTest, LinesCarryTheirLevelPrefix)
{
    useFileLogger();
    QNLogWrapper::logInfo("joined 8201");
    QNLogWrapper::logInfo("");
    QNLogWrapper::logVerbose("frame 3");
    // Braces and percent signs come out unchanged, so a message is treated as text and not as a
    // format.
    QNLogWrapper::logInfo("{} and %@ stay as they are");
    QNLogWrapper::flush();
    EXPECT_EQ(linesOf(logText()),
        (std::vector<std::string> {
            "[Info] joined 8201", "[Info] ", "[Verbose] frame 3", "[Info] {} and %@ stay as they are" }));
}

TEST_F(QNLogWrapperTest, AnErrorLineIsOnDiskWhenTheCallReturnsAfterTheLinesBeforeIt)
{
    useFileLogger();
    for (int i = 0; i < 50; ++i)
        QNLogWrapper::logInfo("step " + std::to_string(i));
    QNLogWrapper::logError("disk full");
    // No flush: the call itself waited for every logger.
    auto lines = linesOf(logText());
    // 50 steps and the error line. Finding them in full shows that the error call also waited for
    // the lines queued ahead of it.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines.front(), "[Info] step 0");
    EXPECT_EQ(lines.back(), "[Error] disk full");
}

TEST_F(QNLogWrapperTest, LinesFromManyThreadsAreAllWritten)
{
    useFileLogger();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                QNLogWrapper::logInfo("t" + std::to_string(t) + " " + std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    QNLogWrapper::flush();
    // 4 threads with 100 lines each. Only the count is checked, as the order between threads is
    // not fixed.
    EXPECT_EQ(linesOf(logText()).size(), 400u);
}

TEST_F(QNLogWrapperTest, OnlyTheFixedFileIsALogFileAndItStaysUnderItsLimit)
{
    QNLogFileWrapper manager(logs, "DIRUZIZ.log");
    EXPECT_EQ(manager.newLogFileName(), "DIRUZIZ.log");
    EXPECT_TRUE(manager.isLogFile("DIRUZIZ.log"));
    // Near misses in number, letter case and suffix: the name has to match exactly.
    for (const char* other : { "DIRUZIZ2.log", "diruziz.log", "DIRUZIZ.log.1", "zrsdk.log", "notes.txt" })
        EXPECT_FALSE(manager.isLogFile(other)) << other;

    // The folder must exist before the two streams below can create files in it.
    fs::create_directories(logs);
    std::ofstream(logs / "notes.txt") << "keep me";
    std::ofstream(logs / "DIRUZIZ2.log") << "previous launch";
    // The 100 lines take 10 * 14 + 90 * 15 = 1490 bytes with their newlines, so the limit of 400
    // is passed several times. Old text has to give way, while the newest line must still be
    // there.
    useFileLogger(400);
    for (int i = 0; i < 100; ++i)
        QNLogWrapper::logInfo("line " + std::to_string(i));
    QNLogWrapper::flush();
    EXPECT_LE(fs::file_size(logs / "DIRUZIZ.log"), 400u);
    EXPECT_NE(logText().find("[Info] line 99"), std::string::npos);
    EXPECT_EQ(readFile(logs / "notes.txt"), "keep me");
    EXPECT_EQ(readFile(logs / "DIRUZIZ2.log"), "previous launch");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(logs))
        ++files;
    EXPECT_EQ(files, 3u); // no extra copies beside the one log file
}

} // namespace
