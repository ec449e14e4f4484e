// The redirect of the standard streams into "ZRLOG.log". It runs in a child program so
// that the test runner's own output stays where it is.
#include "UtilsFixture.h"

#include "support/ChildProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

using fenwa::test::UtilsFixture;
namespace fs = std::filesystem;

namespace {

class UtilsLogRedirectTest : public UtilsFixture {
protected:
    fs::path folder() const { return foundation::Sandbox::documents() / "Log"; }

    // Runs the redirect in a child program that then writes to both streams; answers
    // what the child's original standard output and error received.
    std::string runChild()
    {
        const auto run = fenwa::test::runChildProgram(
            std::string(FENWA_TEST_PROGRAMS) + "/log_redirect_child", { sandboxRoot.string() }, true);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
        return run.output;
    }

    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
};

} // namespace

TEST_F(UtilsLogRedirectTest, StreamsAreAppendedToTheLog)
{
    fs::create_directories(folder());
    std::ofstream(folder() / "ZRLOG.log") << "earlier\n";
    EXPECT_EQ(runChild(), "");
    EXPECT_EQ(read(folder() / "ZRLOG.log"), "earlier\nfrom printf\nfrom cout\nfrom stderr\n");
    EXPECT_FALSE(fs::exists(folder() / "ZRLOG2.log"));
}

TEST_F(UtilsLogRedirectTest, BigLogMovesToTheSecondFile)
{
    fs::create_directories(folder());
    std::ofstream(folder() / "ZRLOG2.log") << "oldest\n";
    const fs::path log = folder() / "ZRLOG.log";
    std::ofstream(log) << "big";
    fs::resize_file(log, 20'000'001);
    EXPECT_NE(runChild().find("Copied"), std::string::npos); // before the redirect
    EXPECT_EQ(fs::file_size(folder() / "ZRLOG2.log"), 20'000'001u);
    EXPECT_EQ(read(log), "from printf\nfrom cout\nfrom stderr\n");
}

TEST_F(UtilsLogRedirectTest, LogAtTheLimitStays)
{
    fs::create_directories(folder());
    const fs::path log = folder() / "ZRLOG.log";
    std::ofstream(log) << "x";
    fs::resize_file(log, 20'000'000);
    runChild();
    EXPECT_FALSE(fs::exists(folder() / "ZRLOG2.log"));
    EXPECT_EQ(fs::file_size(log), 20'000'000u + std::string("from printf\nfrom cout\nfrom stderr\n").size());
}

TEST_F(UtilsLogRedirectTest, MissingFolderKeepsTheStreams)
{
    // The folder is not made here; output must not vanish for want of it.
    const std::string received = runChild();
    EXPECT_NE(received.find("Cannot redirect"), std::string::npos) << received;
    EXPECT_NE(received.find("from printf\nfrom cout\nfrom stderr\n"), std::string::npos) << received;
    EXPECT_FALSE(fs::exists(folder()));
}
