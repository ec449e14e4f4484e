/*
 * Drives the contacts web page inside a navigation stack and checks its loads, its placeholder and
 * the messages it acts on. Each test calls open(), then plays the web engine through contentOf()
 * and finish() and the page's script through post(). Results are read from recorded loads and
 * dials, which grow during a test, so checks use an earlier size or a running total.
 */
#include "meetings/ServerPageFixture.h"

#include "support/LogCapture.h"

#include "contacts/WebContactViewController.h"
#include "controls/GifView.h"
#include "controls/HLogingView.h"
#include "platform/services/WXApi.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <gtest/gtest.h>

namespace {

using namespace fenwa::test;

class WebDirectoryTest : public ServerPageFixture {
protected:
    // The page pushed over the contacts list, as the contacts tab does.
    std::shared_ptr<WebContactViewController> open()
    {
        // The plain controller underneath gives pop() something to return to. Layout and pump
        // follow the push so that the first load is recorded when open() returns.
        navigation = showInNavigation(std::make_shared<ui::ViewController>());
        auto page = std::make_shared<WebContactViewController>();
        navigation->pushViewController(page, false);
        window->layoutIfNeeded();
        uitest::pump();
        return page;
    }
    std::string pageUrl(const std::string& token, const std::string& lang = "en") const
    {
        return "https://" + server->address() + "/mobile/#/contact?token=" + token + "&lang=" + lang;
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(WebDirectoryTest, LoadsTheDirectoryPageWithAPromptAndBecomesTheSharedInstance)
{
    // Must come before open(), because the language goes into the first URL: zh-Hans gives
    // lang=cn.
    foundation::Bundle::main().setPreferredLanguages({ "zh-Hans" });
    auto page = open();
    EXPECT_EQ(WebContactViewController::sharedInstance(), page);
    EXPECT_TRUE(page->navigationItem().hidesBackButton());
    ASSERT_TRUE(page->wbWebView());
    EXPECT_EQ(page->wbWebView()->superview(), page->view().get());
    auto& content = contentOf(*page);
    ASSERT_EQ(content.loads().size(), 1u);
    EXPECT_EQ(content.loads()[0].request.url, pageUrl("tok-1", "cn"));
    // While loading this page shows its prompt and animation.
    auto placeholder = page->logingView();
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_FALSE(placeholder->promptLabel()->isHidden());
    EXPECT_EQ(placeholder->promptLabel()->text(), ServerPage::infoText("Other.HLogingView.titleTrying"));
    EXPECT_FALSE(placeholder->gifView()->isHidden());
    EXPECT_TRUE(placeholder->reloadBtn()->isHidden());
    finish(*page);
    EXPECT_TRUE(placeholder->isHidden());

    // Hidden by hand, so the check after pop() proves that the page brings the bar back.
    navigation->setNavigationBarHidden(true);
    page->pop();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(WebDirectoryTest, JoinsByNumberAndPasswordAlwaysWithVideo)
{
    auto page = open();
    finish(*page);
    const size_t shared = WXApi::sentRequests().size();
    struct Case {
        const char* body;
        std::optional<std::string> dialled;
    };
    // The text after $ splits at &: number first, then password, joined with *. So 4410&9&1 dials
    // 4410*9 and drops the third field, while the empty password in 4410& leaves no trailing *. An
    // empty number, or a prefix before joinConf, means no call.
    const Case cases[] = {
        { "joinConf$4410&", "4410" },
        { "joinConf$4410", "4410" },
        { "joinConf$4410&9&1", "4410*9" },
        { "joinConf$4410&9&true", "4410*9" }, // no audio flag on this page
        { "webLog$joinConf$1&2", std::nullopt },
        { "joinConf", std::nullopt },
        { "joinConf$", std::nullopt },
        { "joinConf$&2", std::nullopt },
        { "shareWechat${\"numericId\":1}", std::nullopt }, // not a message of this page
        { "isShowNav$false", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        LogCapture log;
        const size_t before = dials().size();
        post(*page, c.body);
        // Pending work has to finish first, or a missing dial would prove nothing.
        settleAll();
        if (!c.dialled) {
            EXPECT_EQ(dials().size(), before);
            continue;
        }
        ASSERT_EQ(dials().size(), before + 1);
        EXPECT_EQ(dials().back().args["number"], *c.dialled);
        EXPECT_EQ(dials().back().args["video"], true);
        // Flushed before the capture is read, so that a line still waiting to be written is
        // checked for the password too.
        QNLogWrapper::flush();
        EXPECT_FALSE(log.contains("4410*9")) << log.all();
    }
    EXPECT_EQ(WXApi::sentRequests().size(), shared);
}

TEST_F(WebDirectoryTest, ReloadAfterAFailureAndTokenExpiryReadTheTokenAgain)
{
    auto page = open();
    auto& content = contentOf(*page);
    content.failProvisionalLoad("offline");
    uitest::pump();
    auto placeholder = page->logingView();
    EXPECT_EQ(placeholder->promptLabel()->text(), ServerPage::infoText("Other.HLogingView.titleLoadFailed"));
    EXPECT_FALSE(placeholder->reloadBtn()->isHidden());
    EXPECT_TRUE(placeholder->gifView()->isHidden());

    // The token changes between the failure and the tap, so tok-2 in the second URL shows that a
    // reload reads it anew.
    engineToken("tok-2");
    ASSERT_TRUE(uitest::tap(*placeholder->reloadBtn()));
    ASSERT_EQ(content.loads().size(), 2u);
    EXPECT_EQ(content.loads()[1].request.url, pageUrl("tok-2"));
    finish(*page);

    engineToken("tok-3");
    post(*page, "tokenExpired");
    ASSERT_EQ(content.loads().size(), 3u);
    EXPECT_EQ(content.loads()[2].request.url, pageUrl("tok-3"));
    // Not from the page: ignored.
    post(*page, "tokenExpired", ui::WebFrameInfo::subframe(origin()));
    EXPECT_EQ(content.loads().size(), 3u);
}

} // namespace
