/*
 * Drives a WebView against its SimulatedWebContent and checks what the view reports back. The
 * fixture attaches one Recorder as navigation delegate, UI delegate and script message handler,
 * and most checks compare its list of event lines, so the order of the callbacks counts as much as
 * their content. Policy questions, script completions and page messages wait in the main run loop
 * until pump() runs it. After that the test plays the page's part through the page pointer,
 * answering, failing or finishing the load that is in progress.
 */
#include "support/UiFixture.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/WebView.h"

#include <string>
#include <thread>
#include <vector>

using namespace ui;

namespace {

// Writes down what the web view tells it, one line per event.
struct Recorder : WebNavigationDelegate, WebUIDelegate, ScriptMessageHandler {
    std::vector<std::string> events;
    // Empty until a confirm panel runs. A later panel replaces the stored completion, so a test
    // has to answer one question before it raises the next.
    std::function<void(bool)> pendingConfirm;

    // Refuses tapped links and allows every other kind of navigation. Loads that a test requests
    // itself therefore go through, while page->navigate() with its default type stops here.
    void decidePolicyForNavigationAction(WebView&, const WebNavigationAction& action,
        std::function<void(WebNavigationActionPolicy)> decide) override
    {
        bool link = action.navigationType == WebNavigationType::LinkActivated;
        events.push_back(std::string(link ? "link " : "action ") + action.request.url);
        decide(link ? WebNavigationActionPolicy::Cancel : WebNavigationActionPolicy::Allow);
    }
    // Lets a load commit for status 200 alone. For 404 the answer is Cancel, which the view
    // reports as a provisional failure because nothing has been committed yet.
    void decidePolicyForNavigationResponse(WebView&, const WebNavigationResponse& response,
        std::function<void(WebNavigationResponsePolicy)> decide) override
    {
        events.push_back("response " + std::to_string(response.statusCode));
        decide(response.statusCode == 200 ? WebNavigationResponsePolicy::Allow : WebNavigationResponsePolicy::Cancel);
    }
    void didStartProvisionalNavigation(WebView&, const WebNavigation& n) override { events.push_back("start " + n.url); }
    void didCommitNavigation(WebView&, const WebNavigation& n) override { events.push_back("commit " + n.url); }
    void didFinishNavigation(WebView&, const WebNavigation& n) override { events.push_back("finish " + n.url); }
    void didFailProvisionalNavigation(WebView&, const WebNavigation& n, const std::string& e) override
    {
        events.push_back("provisional failure " + e);
    }
    void didFailNavigation(WebView&, const WebNavigation& n, const std::string& e) override
    {
        events.push_back("failure " + e);
    }
    void runJavaScriptConfirmPanel(WebView&, const std::string& message, const WebFrameInfo& frame,
        std::function<void(bool)> completion) override
    {
        events.push_back("confirm " + message + " from " + frame.securityOrigin.host);
        pendingConfirm = std::move(completion); // answered when the user taps
    }
    // The body is written as JSON, so a string keeps its quotes while an object appears as
    // {"n":1}. The thread is recorded too, because a page may post from another thread and the
    // handler must still run on the main one.
    void didReceiveScriptMessage(UserContentController&, const ScriptMessage& m) override
    {
        events.push_back("message " + m.name + " " + m.body.dump() + " " + m.frameInfo.securityOrigin.protocol + "://"
            + m.frameInfo.securityOrigin.host + ":" + std::to_string(m.frameInfo.securityOrigin.port)
            + (m.frameInfo.isMainFrame ? " main" : " sub") + (foundation::RunLoop::isMainThread() ? " on main" : " off main"));
    }
};

class WebViewTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        WebViewConfiguration config;
        config.preferences.minimumFontSize = 10;
        // The handler is registered before the view is built from this configuration. The name is
        // what a page has to use in postMessage() to reach the recorder.
        config.userContentController->addScriptMessageHandler(recorder, "callbackObj");
        web = std::make_shared<WebView>(Rect(0, 0, 320, 480), config);
        web->setNavigationDelegate(recorder);
        web->setUIDelegate(recorder);
        page = SimulatedWebContent::of(*web);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // to use a null page.
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        web.reset(); // its page's pending work goes with it
        UiFixture::TearDown();
    }
    void pump() { foundation::RunLoop::main().runPending(); }
    // Brings the view to a finished load of url. The pump has to come before finishLoading(),
    // which has no effect while no load is in progress. Clearing the events at the end leaves each
    // test with just the lines it causes itself.
    void loadPage(const std::string& url)
    {
        web->loadRequest({url});
        pump();
        page->finishLoading();
        recorder->events.clear();
    }

    // Created with the fixture object, so it exists before SetUp() hands it out, and each test
    // starts with an empty event list.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<WebView> web;
    // Does not own the page, which belongs to web, so it must not be used once web has been reset.
    SimulatedWebContent* page = nullptr;
};

TEST_F(WebViewTest, ALoadRunsThroughThePoliciesToItsFinishWithItsProgress)
{
    std::vector<double> progress;
    web->setEstimatedProgressObserver([&](double p) { progress.push_back(p); });
    foundation::URLRequest request{"https://meet.example.org/mobile/#/confControl?numericId=8001",
        foundation::URLRequest::CachePolicy::UseProtocolCachePolicy, 60};
    auto navigation = web->loadRequest(request);
    EXPECT_NE(navigation.id, 0u);
    EXPECT_TRUE(recorder->events.empty()); // the policy is asked after the call returns
    pump();
    // The pump has taken the load through the action policy and its start. The address stays empty
    // because url() changes at the commit, which comes with the response inside finishLoading().
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(web->url(), "");
    page->finishLoading();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->url(), request.url);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"action " + request.url, "start " + request.url,
                                    "response 200", "commit " + request.url, "finish " + request.url}));
    // One step for the start, one for the commit and one for the finish; repeated or missing
    // reports would change the length of the list.
    EXPECT_EQ(progress, (std::vector<double>{0.1, 0.5, 1.0}));
    ASSERT_EQ(page->loads().size(), 1u);
    EXPECT_EQ(page->loads()[0].request, request);

    // These three calls are recorded at once, without a pump. None of them has committed, so the
    // reload still refers to the first address, as the last check of this test shows.
    web->loadHTMLString("<p>x</p>", "https://base.example.org/");
    web->loadFileURL("file:///res/licenseServer.html", "file:///res/");
    web->reload();
    using Kind = SimulatedWebContent::Load::Kind;
    ASSERT_EQ(page->loads().size(), 4u);
    EXPECT_EQ(page->loads()[1].kind, Kind::HTMLString);
    EXPECT_EQ(page->loads()[1].html, "<p>x</p>");
    EXPECT_EQ(page->loads()[2].kind, Kind::FileURL);
    EXPECT_EQ(page->loads()[3].kind, Kind::Reload);
    EXPECT_EQ(page->loads()[3].request.url, request.url);
}

TEST_F(WebViewTest, ALinkThatTheDelegateCancelsDoesNotLoad)
{
    loadPage("https://meet.example.org/board");
    // With no type given, the navigation counts as an activated link.
    page->navigate("https://elsewhere.example.com/x");
    pump();
    page->finishLoading(); // nothing in progress
    // The policy question is the single event: a cancelled navigation produces neither a start nor
    // a failure, and the committed address stays.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"link https://elsewhere.example.com/x"}));
    EXPECT_EQ(web->url(), "https://meet.example.org/board");
    EXPECT_FALSE(web->isLoading());

    // A navigation of another kind goes ahead.
    page->navigate("https://meet.example.org/next", WebNavigationType::Other);
    pump();
    page->finishLoading();
    EXPECT_EQ(web->url(), "https://meet.example.org/next");
}

TEST_F(WebViewTest, FailuresBeforeAndAfterTheCommitAreToldApart)
{
    web->loadRequest({"https://untrusted.example.org/"});
    pump();
    // Fails before any response, so nothing is committed and url() stays empty. The failLoad()
    // that follows finds no load and adds no event.
    page->failProvisionalLoad("certificate not trusted");
    page->failLoad("late"); // nothing in progress any more
    EXPECT_EQ(web->url(), "");

    web->loadRequest({"https://meet.example.org/"});
    pump();
    // With its default status the response is accepted and the load commits. The failure after it
    // is therefore reported through didFailNavigation, and the address remains.
    page->respond();
    page->failLoad("connection lost");

    web->loadRequest({"https://meet.example.org/missing"});
    pump();
    page->respond(404); // the delegate refuses the answer
    auto& e = recorder->events;
    std::vector<std::string> failures;
    // Both kinds of failure line contain this word, so the filter keeps them in order and drops
    // the action, start, response and commit lines.
    for (auto& line : e)
        if (line.find("failure") != std::string::npos)
            failures.push_back(line);
    EXPECT_EQ(failures, (std::vector<std::string>{"provisional failure certificate not trusted", "failure connection lost",
                            "provisional failure Frame load interrupted"}));
    // The refused third load leaves the address of the second one, the last that committed.
    EXPECT_EQ(web->url(), "https://meet.example.org/");
}

TEST_F(WebViewTest, PageMessagesReachTheirHandlerOnTheMainThreadWithTheirOrigin)
{
    loadPage("https://meet.example.org:8443/board");
    std::thread pageThread([&] {
        page->postMessage("callbackObj", "isShowCloseIcon$true", WebFrameInfo::mainFrame("https://meet.example.org:8443/b"));
        page->postMessage("callbackObj", nlohmann::json{{"n", 1}}, WebFrameInfo::subframe("https://ads.example.com/"));
        page->postMessage("otherName", "ignored", WebFrameInfo::mainFrame("https://meet.example.org/"));
    });
    // All three posts are done after the join, so the empty list checked next shows that delivery
    // waits for the main loop and not for the thread.
    pageThread.join();
    EXPECT_TRUE(recorder->events.empty());
    pump();
    // Two lines for three posts: nobody registered otherName. The second origin has port 0 because
    // its address names none.
    EXPECT_EQ(recorder->events,
        (std::vector<std::string>{"message callbackObj \"isShowCloseIcon$true\" https://meet.example.org:8443 main on main",
            "message callbackObj {\"n\":1} https://ads.example.com:0 sub on main"}));

    // A handler that is gone hears nothing and nothing breaks.
    web->configuration().userContentController->removeScriptMessageHandler("callbackObj");
    page->postMessage("callbackObj", "x", WebFrameInfo::mainFrame("https://meet.example.org/"));
    pump();
    EXPECT_EQ(recorder->events.size(), 2u);
}

TEST_F(WebViewTest, ScriptsAreEvaluatedInOrderAndCompleteOnTheMainQueue)
{
    loadPage("https://meet.example.org/board");
    // Answers each script with its own length, so a result can be matched to its script:
    // window.pencil('pencil') has 23 characters and window.eraser() has 15.
    page->setScriptResponder([](const std::string& script) { return nlohmann::json(script.size()); });
    std::vector<std::string> done;
    web->evaluateJavaScript("window.pencil('pencil')", [&](const nlohmann::json& r, const std::optional<std::string>& e) {
        done.push_back("pencil " + r.dump() + (e ? " error" : ""));
    });
    web->evaluateJavaScript("window.lineWight(1)"); // no completion
    web->evaluateJavaScript("window.eraser()", [&](const nlohmann::json& r, const auto&) { done.push_back("eraser " + r.dump()); });
    EXPECT_TRUE(done.empty());
    pump();
    EXPECT_EQ(page->evaluatedScripts(),
        (std::vector<std::string>{"window.pencil('pencil')", "window.lineWight(1)", "window.eraser()"}));
    EXPECT_EQ(done, (std::vector<std::string>{"pencil 23", "eraser 15"}));

    WebViewConfiguration off;
    off.preferences.javaScriptEnabled = false;
    auto quiet = std::make_shared<WebView>(Rect(), off);
    std::optional<std::string> error;
    // With JavaScript disabled the completion still runs, carrying an error, and the script never
    // reaches the page.
    quiet->evaluateJavaScript("1", [&](const nlohmann::json&, const std::optional<std::string>& e) { error = e; });
    pump();
    EXPECT_TRUE(error.has_value());
    EXPECT_TRUE(SimulatedWebContent::of(*quiet)->evaluatedScripts().empty());
}

TEST_F(WebViewTest, ScriptPanelsWaitForTheirAnswer)
{
    loadPage("https://meet.example.org/board");
    // The delegate is asked within this call, without a pump, but the page has no result until the
    // stored completion is called.
    page->runConfirm("sure?");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"confirm sure? from meet.example.org"}));
    EXPECT_TRUE(page->panelResults().empty());
    ASSERT_TRUE(recorder->pendingConfirm);
    recorder->pendingConfirm(true);
    recorder->pendingConfirm(false); // a second answer is not the page's
    page->runAlert("hello"); // the delegate's default dismisses it
    page->runPrompt("name?", "x"); // and cancels the prompt
    // One result per panel: true from the first confirm answer, then null for the alert and null
    // for the cancelled prompt.
    EXPECT_EQ(page->panelResults(), (std::vector<nlohmann::json>{true, nullptr, nullptr}));
}

TEST_F(WebViewTest, AuthenticationChallengesAreAnsweredOnceByTheDelegateOrByDefault)
{
    // Answers twice on purpose. If the second answer were taken, UseCredential would show up in
    // the page's list of answers.
    struct Refuser : WebNavigationDelegate {
        void didReceiveAuthenticationChallenge(WebView&, const WebAuthenticationChallenge& challenge,
            std::function<void(WebAuthChallengeDisposition)> answer) override
        {
            answer(challenge.host == "meet.example.org" ? WebAuthChallengeDisposition::CancelAuthenticationChallenge
                                                        : WebAuthChallengeDisposition::RejectProtectionSpace);
            answer(WebAuthChallengeDisposition::UseCredential); // a second answer is not taken
        }
    };
    loadPage("https://meet.example.org/board");
    page->challenge({ "meet.example.org", 443, "NSURLAuthenticationMethodServerTrust" }); // the recorder's default
    auto refuser = std::make_shared<Refuser>();
    web->setNavigationDelegate(refuser);
    page->challenge({ "meet.example.org", 443, "NSURLAuthenticationMethodServerTrust" });
    // The cast gives the null pointer a delegate type. Without a delegate the challenge gets the
    // default handling, the same result as with a delegate that does not override the callback.
    web->setNavigationDelegate(static_cast<WebNavigationDelegate*>(nullptr));
    page->challenge({ "meet.example.org", 443, "NSURLAuthenticationMethodHTTPBasic" });
    EXPECT_EQ(page->challengeAnswers(),
        (std::vector<WebAuthChallengeDisposition> { WebAuthChallengeDisposition::PerformDefaultHandling,
            WebAuthChallengeDisposition::CancelAuthenticationChallenge, WebAuthChallengeDisposition::PerformDefaultHandling }));
}

TEST_F(WebViewTest, FrameOriginsComeFromTheAddress)
{
    // Pairs an address with the origin expected from it. Host names come out in lower case, a
    // missing port becomes 0, and an IPv6 host keeps its brackets. The address with port 99999,
    // above the highest possible 65535, and about:blank, which has no host, both give an empty
    // origin.
    struct Case {
        std::string url;
        WebFrameInfo::SecurityOrigin origin;
    } cases[] = {
        {"https://Meet.Example.org/x?y", {"https", "meet.example.org", 0}},
        {"http://10.0.0.1:3001/acs/index.html", {"http", "10.0.0.1", 3001}},
        {"https://user@host:99999/", {}},
        {"https://[::1]:8443/", {"https", "[::1]", 8443}},
        {"about:blank", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebFrameInfo::originOf(c.url), c.origin) << c.url;
    EXPECT_FALSE(web->allowsBackForwardNavigationGestures());
    EXPECT_EQ(web->scrollView().superview(), web.get());
}

} // namespace
