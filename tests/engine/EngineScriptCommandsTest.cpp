/*
 * Feeds `engine` lines to a script driver as text and checks both the returned string, empty on
 * success and otherwise the reason for refusal, and what became of the engine's current call. The
 * commands and the fixture's own calls act on one engine, so a test can dial from this side and
 * let a script line play the far end. The last test leaves the driver aside and checks which pairs
 * of server and secret file ScriptBoardControl::open accepts.
 */
#include "CallFixture.h"

#include "app/EngineScriptCommands.h"
#include "platform/testing/ScriptDriver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

class EngineScriptCommandsTest : public fenwa::test::CallFixture {
protected:
    std::ostringstream out;
    // Built from `out`, so `out` must stay declared above it: members are initialised in
    // declaration order and destroyed in reverse.
    uitest::ScriptDriver driver{out};
    void SetUp() override
    {
        CallFixture::SetUp();
        addEngineScriptCommands(driver);
    }
};

TEST_F(EngineScriptCommandsTest, TheFarEndCallsAnswersAndHangsUp)
{
    EXPECT_EQ(driver.runLine("engine incoming 8001 audio"), "");
    ASSERT_TRUE(engine->currentCall());
    EXPECT_EQ(engine->currentCall()->conference_number(), "8001");
    EXPECT_TRUE(engine->currentCall()->isAudioOnly());
    auto ringing = manager->commingWindow();
    ASSERT_TRUE(ringing);
    EXPECT_FALSE(ringing->isHidden());
    EXPECT_EQ(driver.runLine("engine hangup"), "");
    EXPECT_FALSE(engine->currentCall());

    // A dialled call that the far end takes, then loses.
    engine->dialOut("8002", true);
    // The dialled call has to be delivered before the far end can take it, so a failure here ends
    // the test.
    ASSERT_TRUE(engine->settle());
    EXPECT_EQ(driver.runLine("engine answer"), "");
    {
        // The inner block releases the mutex before `engine drop` runs, so no command runs with
        // the list locked.
        std::lock_guard lock(notificationsMutex);
        EXPECT_NE(std::find(notifications.begin(), notifications.end(), GlobalManager::kVideoConferenceSuccess),
            notifications.end());
    }
    EXPECT_EQ(driver.runLine("engine drop"), "");
    EXPECT_FALSE(engine->currentCall());
}

TEST_F(EngineScriptCommandsTest, LinesTheEngineCannotPlaySayWhy)
{
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"engine", "engine takes incoming, answer, hangup, drop or content"},
        {"engine ring", "engine takes incoming, answer, hangup, drop or content"},
        {"engine incoming", "engine incoming takes a number and, for a call without video, audio"},
        {"engine incoming 12ab", "engine incoming takes a number and, for a call without video, audio"},
        {"engine incoming 12 loud", "engine incoming takes a number and, for a call without video, audio"},
        {"engine answer", "no call for the far end to answer"},
        {"engine hangup", "no call for the far end to hang up"},
        {"engine drop", "no call for the far end to drop"},
        {"engine answer now", "engine answer takes nothing more"},
        {"engine content 3", "engine content takes a kind and on or off"},
        {"engine content x on", "engine content takes a kind and on or off"},
        {"engine content 3 maybe", "engine content takes a kind and on or off"},
    };
    // The rows share one engine, so a refused line must leave no call behind: if `engine incoming
    // 12ab` rang as 12, the later `engine hangup` would succeed instead of giving its error.
    for (const auto& c : cases)
        EXPECT_EQ(driver.runLine(c.line), c.error) << c.line;
    EXPECT_FALSE(engine->currentCall());
    EXPECT_EQ(driver.runLine("engine content 3 on"), "");
}

TEST_F(EngineScriptCommandsTest, TheBoardControlTakesOnlyALocalServerAndAPrivateSecret)
{
    namespace fs = std::filesystem;
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    auto secretFile = [&](const char* name, const char* text, fs::perms perms) {
        const fs::path file = sandboxRoot / name;
        // The temporary stream closes at the end of this statement, so the text is written before
        // the permissions are set.
        std::ofstream(file) << text;
        fs::permissions(file, perms);
        return file;
    };
    // Sixteen characters and a newline open; "short" has fifteen and a newline, sixteen bytes in
    // all, and is refused, so the newline does not count towards the length.
    const fs::path good = secretFile("good", "0123456789abcdef\n", ownerOnly);
    const struct {
        const char* server;
        fs::path file;
        bool opens;
    } cases[] = {
        {"127.0.0.1:4443", good, true},
        {"localhost:4443", good, true},
        {"10.1.2.3:4443", good, false},
        {"127.0.0.1.example.com:4443", good, false},
        {"", good, false},
        {"127.0.0.1:4443", sandboxRoot / "missing", false},
        {"127.0.0.1:4443", secretFile("shared", "0123456789abcdef", ownerOnly | fs::perms::group_read), false},
        {"127.0.0.1:4443", secretFile("short", "0123456789abcde\n", ownerOnly), false},
        {"127.0.0.1:4443", sandboxRoot, false},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a reason left by an earlier refusal cannot be mistaken for this
        // one's.
        std::string why;
        EXPECT_EQ(ScriptBoardControl::open(c.server, c.file, why).has_value(), c.opens) << c.server << " " << c.file;
        EXPECT_EQ(why.empty(), c.opens) << why;
    }
}

} // namespace
