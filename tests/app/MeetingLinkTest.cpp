/*
 * Checks how the application delegate reads meeting links and what it does with them when the
 * system opens one. Parsing is tested alone first; then whole URLs go through openURL, with the
 * registration state deciding between joining at once and waiting. The registration flag and the
 * last accepted link are shared by the process, so they are reset around each test and set again
 * for each row.
 */
#include "support/SandboxFixture.h"

#include "app/AppDelegate.h"
#include "engine/GlobalManager.h"
#include "platform/services/WXApi.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {

// The delegate is called directly and never launched, so these tests need no window or engine
// set-up.
class MeetingLinkTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        uitest::resetInterface();
        WXApi::resetForTesting();
        AppDelegate::setLastAcceptedLink({});
    }
    void TearDown() override
    {
        // The global manager outlives the test, so a registration left on would make links in
        // later tests join at once.
        GlobalManager::shareManager()->setIsRegisterSip(false);
        AppDelegate::setLastAcceptedLink({});
        uitest::resetInterface();
        SandboxFixture::TearDown();
    }
    // Hands the link to the delegate the way another application would, with a source name and
    // empty options, and returns whether the delegate took it.
    bool open(const std::string& url)
    {
        return app->openURL(ui::Application::shared(), url, "com.example.browser", nlohmann::json::object());
    }
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
};

TEST_F(MeetingLinkTest, OnlyWellFormedMeetingLinksAreRead)
{
    // An empty optional means that the link must be rejected.
    struct Row {
        const char* url;
        std::optional<AppDelegate::MeetingLink> link;
    };
    using Link = AppDelegate::MeetingLink;
    // The pieces after the host are number, flag and password. "8001/1/NO" reads as meeting 8001,
    // no video because the flag is "1", and no password because "NO" stands for none. Further
    // pieces are ignored.
    const Row rows[] = {
        { "fenwa://joinmeeting/8001/0/NO", Link { "8001", true, "" } },
        { "fenwa://joinmeeting/8001/1/NO", Link { "8001", false, "" } },
        { "fenwa://joinmeeting/8001/1/Pa55", Link { "8001", false, "Pa55" } },
        { "FENWA://JoinMeeting/8001/0/NO", Link { "8001", true, "" } }, // scheme and host fold case
        { "fenwa://joinmeeting/8001/yes/", Link { "8001", true, "" } }, // any flag but "1" has video
        { "fenwa://joinmeeting/8001/0/NO/extra", Link { "8001", true, "" } },
        { "fenwa://joinmeeting/8001", std::nullopt }, // fewer than three pieces
        { "fenwa://joinmeeting/8001/0", std::nullopt },
        { "fenwa://join", std::nullopt }, // shorter than the prefix
        { "fenwa://", std::nullopt },
        { "fenwa://other/8001/0/NO", std::nullopt }, // another host
        { "https://joinmeeting/8001/0/NO", std::nullopt }, // another scheme
        { "fenwa://joinmeeting/8001@evil.example/0/NO", std::nullopt }, // a number with "@"
        { "fenwa://joinmeeting/80a1/0/NO", std::nullopt },
        { "fenwa://joinmeeting//0/NO", std::nullopt },
        { "fenwa://joinmeeting/8001/0/pw@evil.example", std::nullopt }, // would name another server
    };
    for (const Row& row : rows) {
        auto link = AppDelegate::parseMeetingLink(row.url);
        // Stops the test on a mismatch, as the lines below dereference both optionals and may do
        // so only if both hold a link.
        ASSERT_EQ(link.has_value(), row.link.has_value()) << row.url;
        if (!link)
            continue;
        EXPECT_EQ(link->number, row.link->number) << row.url;
        EXPECT_EQ(link->video, row.link->video) << row.url;
        EXPECT_EQ(link->password, row.link->password) << row.url;
    }
    // A password is joined to the number with "*"; without one the number stands alone. The extra
    // parentheses keep the commas inside the braces from being taken as separators of macro
    // arguments.
    EXPECT_EQ((Link { "8001", true, "Pa55" }).conference(), "8001*Pa55");
    EXPECT_EQ((Link { "8001", true, "" }).conference(), "8001");
}

// Taking a link and joining a meeting are separate results: a malformed link of the application's
// own scheme is still answered with true, but sets no flag and is not kept.
TEST_F(MeetingLinkTest, AcceptedLinksWaitForRegistrationUnlessRegistered)
{
    struct Row {
        const char* url;
        bool registered;
        bool answer;
        bool waits; // the deferred-join flag afterwards
        bool kept; // became the last accepted link
    };
    const Row rows[] = {
        { "fenwa://joinmeeting/8001/1/NO", false, true, true, true },
        { "fenwa://joinmeeting/8001/1/NO", true, true, false, true }, // joined at once
        { "fenwa://joinmeeting/8001", false, true, false, false }, // accepted, joins nothing
        { "fenwa://joinmeeting/8001", true, true, false, false },
        { "fenwa://", false, true, false, false },
        { "fenwa://joinmeeting/8001@evil.example/0/NO", true, true, false, false },
        { "wx5f3e8a1b2c4d6e70://pay", false, false, false, false }, // the share kit's, not an answer to it
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.url) + (row.registered ? " registered" : ""));
        // The registration state is set before the link is opened, because it is read at that
        // moment: the same link waits in the first row and not in the second.
        GlobalManager::shareManager()->setIsRegisterSip(row.registered);
        // One delegate serves all rows. Without clearing the flag and the kept link, the first
        // row's values would show up in the rows that must leave both untouched.
        app->setWeChatJoinConf(false);
        AppDelegate::setLastAcceptedLink({});
        EXPECT_EQ(open(row.url), row.answer);
        EXPECT_EQ(app->weChatJoinConf(), row.waits);
        // A kept link is stored as the full URL text, not as its parsed pieces.
        EXPECT_EQ(AppDelegate::lastAcceptedLink(), row.kept ? row.url : "");
    }
}

} // namespace
