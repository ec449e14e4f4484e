/*
 * Sends web page messages through the share kit and feeds links back to it as answers. The kit
 * keeps its registration, its installed flag and its sent requests in static state, which the
 * fixture clears around every test. An app has to be registered before a request is accepted, and
 * answers reach the delegate only through links that match that registration.
 */
#include "support/RuntimeFixture.h"

#include "platform/services/SendMessageToWXResp.h"
#include "platform/services/WXApi.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

namespace {

class ShareKit : public fenwa::test::RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        WXApi::resetForTesting();
    }
    void TearDown() override
    {
        WXApi::resetForTesting();
        RuntimeFixture::TearDown();
    }

    // Builds a new request on each call, with the page link repeated as the description, so a test
    // may keep or compare one without touching another.
    static std::shared_ptr<SendMessageToWXReq> invitation(int scene)
    {
        auto page = std::make_shared<WXWebpageObject>();
        page->webpageUrl = "http://meet.example.org/tqmeeting.html?id=42";
        auto message = std::make_shared<WXMediaMessage>();
        message->title = "Fenwa";
        message->description = page->webpageUrl;
        // The 8 by 8 image is what fills thumbData, which the sending test expects not to be
        // empty.
        message->setThumbImage(ui::Image::withColor(ui::Color::black(), {8, 8}));
        message->mediaObject = page;
        auto req = std::make_shared<SendMessageToWXReq>();
        req->bText = false;
        req->message = message;
        req->scene = scene;
        return req;
    }

    struct Answers : WXApiDelegate {
        std::vector<int> codes;
        void onResp(BaseResp& resp) override
        {
            // Only answers to a sent message are noted; the cast skips other kinds of response.
            if (dynamic_cast<SendMessageToWXResp*>(&resp))
                codes.push_back(resp.errCode);
        }
    };
};

TEST_F(ShareKit, AWebPageMessageIsSentAndItsAnswerReachesTheDelegate)
{
    EXPECT_FALSE(WXApi::sendReq(invitation(WXSceneSession))); // not registered yet
    EXPECT_FALSE(WXApi::registerApp("wx1234", "http://fenwa.org/app/")); // the link must be https
    ASSERT_TRUE(WXApi::registerApp("wx1234", "https://fenwa.org/app/"));
    std::vector<bool> completions;
    EXPECT_TRUE(WXApi::sendReq(invitation(WXSceneTimeline), [&](bool ok) { completions.push_back(ok); }));
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    ASSERT_EQ(WXApi::sentRequests().size(), 1u);
    auto sent = std::dynamic_pointer_cast<SendMessageToWXReq>(WXApi::sentRequests()[0]);
    // Guards the dereferences below: a request of another type would leave the cast pointer null.
    ASSERT_TRUE(sent && sent->message && sent->message->mediaObject);
    EXPECT_EQ(sent->scene, WXSceneTimeline);
    EXPECT_EQ(sent->message->mediaObject->webpageUrl, "http://meet.example.org/tqmeeting.html?id=42");
    EXPECT_FALSE(sent->message->thumbData.empty());

    Answers answers;
    // A link is answered within the call, with no run of the loop. The cancel code arrives as -2
    // through the URL entry and success as 0 through the universal link entry.
    EXPECT_TRUE(WXApi::handleOpenURL(WXApi::responseLink(WXErrCodeUserCancel), &answers));
    EXPECT_TRUE(WXApi::handleOpenUniversalLink(WXApi::responseLink(WXSuccess, true), &answers));
    EXPECT_EQ(answers.codes, (std::vector<int>{-2, 0}));
}

TEST_F(ShareKit, LinksThatAreNotTheKitsAnswerAreRefused)
{
    // Without a registration every link would be foreign; with it, each one below has to be
    // refused for its own flaw.
    WXApi::registerApp("wx1234", "https://fenwa.org/app/");
    WXApi::sendReq(invitation(WXSceneSession));
    Answers answers;
    const char* links[] = {
        "fenwa://joinmeeting/8001/0/NO",
        "wx9999://sendmessage/?errCode=0", // another application's id
        "wx1234://sendmessage/?errCode=",
        "wx1234://sendmessage/?errCode=0x1",
        "wx1234://oauth/?code=1",
        "https://evil.example.com/wx1234/sendmessage/?errCode=0",
    };
    // The second entry point runs only when the first has refused, so a false result means that
    // both refused the link.
    for (const char* link : links)
        EXPECT_FALSE(WXApi::handleOpenURL(link, &answers) || WXApi::handleOpenUniversalLink(link, &answers)) << link;
    EXPECT_TRUE(answers.codes.empty());

    WXApi::setWXAppInstalled(false);
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::sendReq(invitation(WXSceneSession)));
    // The request refused for the missing app is not recorded; the one counted here was sent at
    // the start of the test.
    EXPECT_EQ(WXApi::sentRequests().size(), 1u);
}

} // namespace
