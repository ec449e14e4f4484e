/*
 * Checks how the server entry screen turns a typed host and port into one stored server string,
 * when its finish button is enabled, and that going back stores nothing. The fixture sets a domain
 * suffix, clears the stored server and records each "setServerFinish" notice. Tests that need the
 * screen call open(), act on its fields and buttons, then compare GlobalManager's values and the
 * recorded notices.
 */
#include "app/ShellScreenFixture.h"

#include "app/signin/LoginSetServerVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace {

class ServerSettingTest : public fenwa::test::ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        foundation::Bundle::main().setInfoOverrides({ { LoginSetServerVC::kDomainSuffixKey, "corp.example" } });
        GlobalManager::shareManager()->setServer("");
        // Starts out non-empty, so that the empty port expected after finishing proves that the
        // screen cleared it.
        GlobalManager::shareManager()->setPort("443");
        token = foundation::NotificationCenter::defaultCenter().addObserver(
            "setServerFinish", nullptr, [this](const foundation::Notification&) {
                ++finished;
                // The server is copied at the moment of the notice, which lets a test prove that
                // it was written before the announcement and not after.
                serverAtNotice = GlobalManager::shareManager()->server();
            });
    }
    void TearDown() override
    {
        // The observer captures this fixture, which is destroyed after its test, so it has to be
        // removed here.
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
        ShellScreenFixture::TearDown();
    }
    std::shared_ptr<LoginSetServerVC> open(std::optional<std::string> server, std::optional<std::string> port)
    {
        // The initial values are set before show(), which pushes the screen and pumps the loop. A
        // nullopt stands for a value that was not given.
        auto screen = std::make_shared<LoginSetServerVC>();
        screen->setServerStr(std::move(server));
        screen->setPortStr(std::move(port));
        show(screen);
        return screen;
    }
    foundation::NotificationCenter::Token token {};
    int finished = 0;
    std::string serverAtNotice;
};

TEST_F(ServerSettingTest, FinishWritesTheCompletedServerAndAnnouncesIt)
{
    // A bare word gets the suffix, while an address or a name with dots stays as it is. In the
    // second case "  meet\t" is trimmed to "meet", becomes "meet.corp.example", and the trimmed
    // port is appended as ":8443".
    const struct {
        std::string server, port, expected;
    } cases[] = {
        { "meet", "", "meet.corp.example" },
        { "  meet\t", " 8443 ", "meet.corp.example:8443" },
        { "10.0.0.5", "8443", "10.0.0.5:8443" },
        { "video.example.org", "", "video.example.org" },
    };
    for (const auto& c : cases) {
        auto screen = open(std::string("old"), std::nullopt);
        screen->serverText()->setText(c.server);
        screen->portText()->setText(c.port);
        // The counter runs on through all the cases, so each one compares with its own starting
        // value.
        const int before = finished;
        ASSERT_TRUE(uitest::tap(*screen->finishBtn()));
        uitest::pump();
        EXPECT_EQ(GlobalManager::shareManager()->server(), c.expected);
        EXPECT_EQ(GlobalManager::shareManager()->port(), "");
        EXPECT_EQ(finished, before + 1);
        EXPECT_EQ(serverAtNotice, c.expected);
        EXPECT_FALSE(isOnTop(screen.get()));
    }
}

TEST_F(ServerSettingTest, TheFinishButtonFollowsTheServerFieldOnly)
{
    auto screen = open(std::nullopt, std::nullopt);
    EXPECT_EQ(screen->serverText()->text(), "");
    EXPECT_FALSE(screen->finishBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->finishBtn()->alpha(), 0.5);
    uitest::type(*screen->portText(), "8443");
    EXPECT_FALSE(screen->finishBtn()->isEnabled());
    uitest::type(*screen->serverText(), " ");
    EXPECT_FALSE(screen->finishBtn()->isEnabled());
    // The field now holds more than white space, which is what enables the button; neither the
    // port nor the single space did.
    uitest::type("m");
    EXPECT_TRUE(screen->finishBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(screen->finishBtn()->alpha(), 1.0);
}

TEST_F(ServerSettingTest, OpensWithTheCurrentServerAndBackChangesNothing)
{
    auto screen = open(std::string("meet.example.org"), std::string("443"));
    EXPECT_EQ(screen->serverText()->text(), "meet.example.org");
    EXPECT_EQ(screen->portText()->text(), "443");
    EXPECT_TRUE(screen->finishBtn()->isEnabled());
    screen->backVC();
    uitest::pump();
    EXPECT_FALSE(isOnTop(screen.get()));
    EXPECT_EQ(finished, 0);
    // Still the empty string from SetUp, although the field held "meet.example.org".
    EXPECT_EQ(GlobalManager::shareManager()->server(), "");
}

TEST_F(ServerSettingTest, WithoutASuffixABareWordStaysAsTyped)
{
    // Replaces the suffix set in SetUp, under which the same word would become
    // "meet.corp.example".
    foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
    EXPECT_EQ(LoginSetServerVC::completedServer("meet"), "meet");
}

} // namespace
