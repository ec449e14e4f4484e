/*
 * Checks the crash log by letting another process crash, since a real fault would end the test
 * program itself. runChild() starts the helper with the sandbox root and an action and returns its
 * wait status; the test then reads the log that the helper left in the same sandbox. blocks()
 * skips the header and splits the rest into recorded failures, so tests can compare reason, stack
 * and order. The time formatter is called directly, without a child.
 */
#include "support/SandboxFixture.h"

#include "app/WXUncaughtExceptionHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; runChild() copies the list for the child.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// Must match the file byte for byte, with both line ends, because its length is also where
// blocks() starts.
constexpr const char* kHeader = "~~~~~~~~~~~~~~~~~~程序异常日志~~~~~~~~~~~~~~~~~~\n\n";

class CrashLogTest : public fenwa::test::SandboxFixture {
protected:
    // Runs the child with the action; its wait status.
    int runChild(const std::string& action)
    {
        const std::string program = std::string(FENWA_TEST_PROGRAMS) + "/crash_child";
        const std::string root = sandboxRoot.string();
        // These pointers refer to the strings above, which stay alive until the spawn has
        // returned; the null ends the list.
        const char* argv[] = { program.c_str(), root.c_str(), action.c_str(), nullptr };
        // The sanitizers leave the process's own signal handlers in place.
        std::vector<std::string> env;
        // An inherited ASAN_OPTIONS is left out, because with two entries of one name it would be
        // unclear which the child reads. 13 is the length of the name with its "=".
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
                env.emplace_back(*e);
        env.emplace_back("ASAN_OPTIONS=allow_user_segv_handler=1:handle_segv=0:handle_abort=0:detect_leaks=0");
        // Filled only when env is complete: a later emplace_back could move the strings and leave
        // these pointers dangling.
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), envp.data()), 0);
        int status = 0;
        // Blocks until the child has ended, so the log is no longer being written when a test
        // reads it.
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return status;
    }
    std::string crashLog()
    {
        // If the file does not exist, nothing is read and the result is an empty string.
        std::ifstream in(sandboxRoot / "Documents" / "crash.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// One block: the time, the reason, the list of stack lines, the end line.
const std::regex& blockPattern()
{
    // Group 1 is the time, 2 the reason and 3 all the stack lines together. The outer group around
    // the repeated one is needed because a repeated group keeps only its last line.
    static const std::regex pattern("\n\\*{20} (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d) 异常原因如下: \\*{20}\n"
                                    "([^\n]*)\n\\(\n((?:    [^\n]*\n)*)\\)\n"
                                    "={20} End ={20}\n\n");
    return pattern;
}

// The matches hold iterators into log, so the caller's string must outlive them; a temporary will
// not do. It must also be at least as long as the header.
std::vector<std::smatch> blocks(const std::string& log)
{
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(log.begin() + std::string(kHeader).size(), log.end(), blockPattern());
         it != std::sregex_iterator(); ++it)
        found.push_back(*it);
    return found;
}

size_t lineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

TEST_F(CrashLogTest, InstallingCreatesTheLogWithItsHeaderOnly)
{
    int status = runChild("none");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(crashLog(), kHeader);
}

TEST_F(CrashLogTest, AFaultIsRecordedAndStillEndsTheProcessBySignal)
{
    int status = runChild("segv");
    // Asserted first, since WTERMSIG has a meaning only for a child that a signal ended.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string log = crashLog();
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    ASSERT_EQ(log.rfind(kHeader, 0), 0u);
    auto found = blocks(log);
    ASSERT_EQ(found.size(), 1u) << log;
    EXPECT_EQ(found[0][2].str(), "Signal 11 was raised.");
    const size_t frames = lineCount(found[0][3].str());
    EXPECT_GE(frames, 1u);
    EXPECT_LE(frames, 5u);
    // The whole file is the header and that block.
    EXPECT_EQ(std::string(kHeader).size() + found[0].length(), log.size());
}

TEST_F(CrashLogTest, AnUncaughtExceptionIsRecordedAndStillAborts)
{
    int status = runChild("throw");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    const std::string log = crashLog();
    auto found = blocks(log);
    ASSERT_EQ(found.size(), 1u) << log;
    EXPECT_EQ(found[0][2].str(), "the list index 7 is beyond its end");
    EXPECT_LE(lineCount(found[0][3].str()), 5u);
    // The abort that follows is not recorded as a second failure.
    EXPECT_EQ(std::string(kHeader).size() + found[0].length(), log.size());
}

TEST_F(CrashLogTest, TwoCrashingLaunchesKeepOneHeaderAndTwoBlocksInOrder)
{
    runChild("segv");
    runChild("throw");
    const std::string log = crashLog();
    ASSERT_EQ(log.rfind(kHeader, 0), 0u);
    // Starting at 1 steps past the header at the top, so a hit would mean that the second launch
    // wrote another.
    EXPECT_EQ(log.find(kHeader, 1), std::string::npos);
    auto found = blocks(log);
    ASSERT_EQ(found.size(), 2u) << log;
    EXPECT_EQ(found[0][2].str(), "Signal 11 was raised.");
    EXPECT_EQ(found[1][2].str(), "the list index 7 is beyond its end");
    // The fixed-width time runs from year to second, so text order is time order; equality is
    // allowed because both crashes can fall in one second.
    EXPECT_LE(found[0][1].str(), found[1][1].str());
}

TEST_F(CrashLogTest, AWriteToAClosedPipeIsNotACrash)
{
    int status = runChild("pipe");
    // The default action of SIGPIPE ends the process, so a normal exit shows that the write did
    // not trigger it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(crashLog(), kHeader);
}

TEST(CrashLogTime, IsFormattedFromSecondsAndTheZoneOffset)
{
    struct Row {
        int64_t seconds;
        // Added to the seconds before the date is worked out. In the last row 0 - 18000 is
        // negative, so the day rounds down to the one before 1970, leaving 68400 seconds, or
        // 19:00.
        int64_t offset;
        const char* text;
    };
    for (Row row : {
             Row { 0, 0, "1970-01-01 00:00:00" },
             Row { 951782400, 0, "2000-02-29 00:00:00" }, // a leap day of a century year
             Row { 1798761599, 0, "2026-12-31 23:59:59" },
             Row { 1798761599, 8 * 3600, "2027-01-01 07:59:59" }, // east of Greenwich
             Row { 0, -5 * 3600, "1969-12-31 19:00:00" }, // west of it, before 1970
         }) {
        // Room for the 19 characters of the text and its closing zero.
        char out[20];
        WXUncaughtExceptionHandler::formatTime(row.seconds, row.offset, out);
        EXPECT_STREQ(out, row.text) << row.seconds << " " << row.offset;
    }
}

} // namespace
