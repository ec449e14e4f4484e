// The redirect of the standard streams into "ZRLOG.log". It runs in a child process so
// that the test runner's own output stays where it is.
#include "UtilsFixture.h"

#include "components/ZRUtils.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

    // Runs the redirect in a child that then writes to both streams; answers what the
    // child's original standard output received.
    std::string runChild()
    {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ZRUtils::saveNewLogWhenOldLogTooBig();
            std::printf("from printf\n");
            std::cout << "from cout" << std::endl;
            std::fprintf(stderr, "from stderr\n");
            std::fflush(nullptr);
            ::_exit(0);
        }
        ::close(out[1]);
        std::string received;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            received.append(buffer, size_t(n));
        ::close(out[0]);
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return received;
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
    EXPECT_NE(runChild().find("Copied"), std::string::npos);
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
    EXPECT_TRUE(received.ends_with("from printf\nfrom cout\n")) << received;
    EXPECT_FALSE(fs::exists(folder()));
}
