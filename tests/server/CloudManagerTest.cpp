/*
 * Runs CloudManager against the emulated server to check how a request's outcome becomes listener
 * callbacks, which whiteboard edge is addressed, how session state falls back to the stored
 * account, and which addresses and certificates are accepted. Many tests start an operation
 * through run, which pumps the main loop until the expected callbacks have come and returns their
 * texts in order. Scripted replies produce particular failures, and the emulator's request list
 * shows what was really sent. Client, listener and emulator are shared within a test, so steps
 * clear scripts, requests or records before the next check.
 */
#include "ServerClientFixture.h"

#include "support/LogCapture.h"

#include "components/AcsInfo.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Image.h"

#include <chrono>

using emulator::ScriptedReply;
using fenwa::test::RecordingListener;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

// A small operation on the common pattern: GET "probe" with the token, reading the body,
// full failure variant; its twin reports through didDelContact.
std::optional<std::string> probe(CloudManager& cloud)
{
    // The token is encoded because it stands in a query, where a raw & would end its value early.
    auto reply = CloudManager::send(
        CloudManager::Method::Get, cloud.urlBaseV2() + "probe?token=" + CloudManager::percentEncoded(cloud.token()));
    // Success needs a usable body as well as a 2xx status: an empty 200 or an HTML page goes on to
    // reportFailure.
    if (reply.succeededWithBody())
        return std::nullopt;
    // Tells the listeners httpFailed and returns the text for the operation's own callback: the
    // server's errorInfo, "1010" for a token failure, or none.
    return cloud.reportFailure(reply);
}

void asyncProbe(const std::shared_ptr<CloudManager>& cloud)
{
    // The first lambda does the blocking request off the main thread; its result and the reply's
    // status go to the second, which is called for the listeners on the main thread. The captured
    // shared pointer keeps the client alive until the work has run.
    cloud->async([cloud] { return probe(*cloud); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
            listener.didDelContact(message, status);
        });
}

class CloudManagerTest : public fenwa::test::ServerClientFixture {
protected:
    // Access data for the emulator's whiteboard edges.
    void useWhiteboard(const std::string& room)
    {
        // The internal edge is a bare host that is joined with the port set below. The external
        // edge is used as given, so it gets the server's full address.
        auto info = std::make_shared<AcsInfo>();
        info->setAcsJsonWebToken(server->state().whiteboardToken(room));
        info->setInternalEdgeIp(server->host());
        info->setExternalEdgeIp(server->address());
        cloud->setAcsInfo(info);
        cloud->setWhiteboardEdgePort(std::to_string(server->whiteboardPort()));
    }

    // Runs the operation and pumps until the listener has the expected number of calls,
    // then a little longer, so that a call too many would show.
    std::vector<std::string> run(const std::function<void()>& operation, size_t expected)
    {
        // A callback still queued from an earlier step would land after this clear and be counted
        // here, so a step should leave the main loop drained.
        listener->clear();
        operation();
        EXPECT_TRUE(waitForCalls(listener, expected));
        pumpUntil([] { return foundation::globalPendingCount() == 0; });
        foundation::RunLoop::main().runPending();
        EXPECT_TRUE(listener->allOnMain());
        return listener->texts();
    }
};

TEST_F(CloudManagerTest, FailureFormsReachTheListenersInOrderOnTheMainThread)
{
    useWhiteboard("room1");
    // Each row plays one reply through both variants. The full one reports each failure as
    // httpFailed and passes a message on, while the token-only one reports nothing but code 1010
    // and otherwise just gives no status.
    struct Row {
        const char* label;
        ScriptedReply reply;
        double wait;
        std::vector<std::string> probe; // full variant
        std::vector<std::string> whiteboard; // token-only variant
        int32_t status; // the probe's reply status, as its callback gets it
    };
    const std::string noStatus = "didGetOngoingWhiteboardStatus <none> active";
    // With status 500 and code 1010 the full variant sends httpFailed 500, then httpFailed 1010,
    // and the callback gets "1010" in place of "token expired". The code 1e19 is above the signed
    // 64-bit limit of about 9.2e18, so it is not taken as a code and errorInfo is used. An empty
    // 200 keeps its status, a 200 that is not JSON counts as 0, and a successful 201 reaches the
    // callback as 200.
    const std::vector<Row> rows = {
        { "no answer within the wait", { 200, R"({"isstarted":true})", "application/json", 3s }, 0.3,
            { "httpFailed 0", "didDelContact <none>" }, { noStatus }, 0 },
        { "500", { 500, R"({"errorInfo":"server down"})" }, 5, { "httpFailed 500", "didDelContact server down" },
            { noStatus }, 500 },
        { "500 with errorCode 1010", { 500, R"({"errorCode":1010,"errorInfo":"token expired"})" }, 5,
            { "httpFailed 500", "httpFailed 1010", "didDelContact 1010" }, { "httpFailed 1010", noStatus }, 500 },
        { "errorCode 1010 as text", { 401, R"({"errorCode":"1010"})" }, 5,
            { "httpFailed 401", "httpFailed 1010", "didDelContact 1010" }, { "httpFailed 1010", noStatus }, 401 },
        { "400", { 400, R"({"errorCode":3,"errorInfo":"bad request"})" }, 5,
            { "httpFailed 400", "didDelContact bad request" }, { noStatus }, 400 },
        { "errorCode beyond 64 bits", { 500, R"({"errorCode":1e19,"errorInfo":"huge"})" }, 5,
            { "httpFailed 500", "didDelContact huge" }, { noStatus }, 500 },
        { "empty 2xx", { 200, "" }, 5, { "httpFailed 200", "didDelContact <none>" }, { noStatus }, 200 },
        { "2xx that is not JSON", { 200, "<html>hi</html>", "text/html" }, 5,
            { "httpFailed 0", "didDelContact <none>" }, { noStatus }, 0 },
        { "success", { 201, R"({"isstarted":true})" }, 5, { "didDelContact <none>" },
            { "didGetOngoingWhiteboardStatus started active" }, 200 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        server->clearScripts();
        server->script("GET", "/api/rest/v2.0/probe", row.reply);
        server->script("GET", "/acs/api/started/room1", row.reply);
        // Set again for each row, or the first row's 0.3 seconds, chosen to run out before its 3
        // second reply, would stay in force for the rows after it.
        HttpUtil::setWait(row.wait);

        EXPECT_EQ(run([&] { asyncProbe(cloud); }, row.probe.size()), row.probe);
        EXPECT_EQ(listener->statuses(), std::vector<int32_t> { row.status });
        EXPECT_EQ(
            run([&] { cloud->asyncGetOngingWhiteBoardStatus("room1", true); }, row.whiteboard.size()), row.whiteboard);
    }
}

TEST_F(CloudManagerTest, WhiteboardStatusQueryOnBothEdges)
{
    useWhiteboard("room 1");
    server->state().setWhiteboardStarted("room 1", true);
    const std::string jwt = cloud->acsInfo()->acsJsonWebToken();

    // Internal edge (Wi-Fi side): plain HTTP on the configured port, the room encoded.
    EXPECT_EQ(run([&] { cloud->asyncGetOngingWhiteBoardStatus("room 1", true); }, 1),
        std::vector<std::string> { "didGetOngoingWhiteboardStatus started active" });
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].secure);
    EXPECT_EQ(requests[0].target, "/acs/api/started/room%201");
    EXPECT_EQ(requests[0].header("Cookie"), "jwt=" + jwt);

    // External edge: HTTPS on the external address.
    server->clearRequests();
    // This setting alone moves the client to the other edge; the access data stays the same. The
    // path changes too: the external edge has no /acs prefix for this query.
    cloud->setSipServerNetWork("externalSipServer");
    // The board is now marked as stopped, so an answer carried over from the internal query would
    // show up as a wrong result.
    server->state().setWhiteboardStarted("room 1", false);
    auto status = cloud->getOngingWhiteBoardStatus("room 1");
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->isstarted());
    requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].secure);
    EXPECT_EQ(requests[0].target, "/api/started/room%201");

    // Not active: no request, the callback with none.
    server->clearRequests();
    EXPECT_EQ(run([&] { cloud->asyncGetOngingWhiteBoardStatus("room 1", false); }, 1),
        std::vector<std::string> { "didGetOngoingWhiteboardStatus <none> inactive" });
    // No access data: no request either.
    cloud->setAcsInfo(nullptr);
    EXPECT_FALSE(cloud->getOngingWhiteBoardStatus("room 1"));
    EXPECT_TRUE(server->requests().empty());
    // Read from a newly built client, because useWhiteboard has replaced the port on the shared
    // one.
    EXPECT_EQ(CloudManager().whiteboardEdgePort(), "3001");
}

TEST_F(CloudManagerTest, BackgroundUploadGoesToTheChosenEdgeAsAJpegPart)
{
    useWhiteboard("123*456");
    const std::string jwt = cloud->acsInfo()->acsJsonWebToken();
    auto image = ui::Image::withColor(ui::Color(1, 1, 1, 1), { 8, 8 });
    ASSERT_TRUE(image);

    // Internal edge: plain HTTP on the edge port; the picture reaches the token's room.
    EXPECT_TRUE(cloud->uploadBgImage(*image));
    auto requests = server->requests("/acs/upload");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].secure);
    EXPECT_EQ(requests[0].header("Cookie"), "jwt=" + jwt);
    // The part header and the JPEG start bytes FF D8 FF are matched as one run, so the picture
    // must follow the blank line directly and the header must have this exact spacing.
    EXPECT_NE(requests[0].body.find(
                  "Content-Disposition:form-data;name=\"file\";filename=\"background.jpg\"\r\n\r\n\xFF\xD8\xFF"),
        std::string::npos);
    // The upload call takes no room, so the board can be found only through the token in the
    // cookie. The stored bytes must also decode as an image.
    EXPECT_TRUE(ui::Image::fromData(server->state().whiteboardBackground("123*456")));

    // External: the conferencing server's own address over HTTPS.
    server->clearRequests();
    cloud->setSipServerNetWork("externalSipServer");
    EXPECT_TRUE(cloud->uploadBgImage(*image));
    requests = server->requests("/acs/upload");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].secure);

    // Only a 2xx status is success.
    const std::vector<std::pair<int, bool>> statuses { { 204, true }, { 302, false }, { 500, false } };
    // The 204 passes with an empty body, so the status alone decides, and a redirect such as 302
    // counts as a failure.
    for (const auto& [status, expected] : statuses) {
        server->script("POST", "/acs/upload", { status, "", "application/json", {}, true });
        EXPECT_EQ(cloud->uploadBgImage(*image), expected) << status;
    }

    // A token that admits to no board is refused; no access data sends nothing.
    auto stranger = std::make_shared<AcsInfo>(*cloud->acsInfo());
    stranger->setAcsJsonWebToken("forged");
    cloud->setAcsInfo(stranger);
    EXPECT_FALSE(cloud->uploadBgImage(*image));
    // The uploads above are on the request list, so it is emptied to let the last check speak for
    // the call without access data alone.
    server->clearRequests();
    cloud->setAcsInfo(nullptr);
    EXPECT_FALSE(cloud->uploadBgImage(*image));
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(CloudManagerTest, BoardPageAddressFollowsTheEdgeChoice)
{
    AcsInfo info;
    info.setAcsJsonWebToken("a.b.c");
    info.setInternalEdgeIp("10.0.0.5");
    info.setExternalEdgeIp("board.example.org");
    cloud->setWhiteboardEdgePort("3001");
    // The internal form is plain HTTP with the configured port, and the external one is HTTPS
    // without it. Both carry the token in the query, unlike the status and upload requests, which
    // send it as a cookie.
    EXPECT_EQ(cloud->whiteboardPageUrl(info), "http://10.0.0.5:3001/acs/index.html?jwt=a.b.c");
    cloud->setSipServerNetWork("internalSipServer");
    EXPECT_EQ(cloud->whiteboardPageUrl(info), "http://10.0.0.5:3001/acs/index.html?jwt=a.b.c");
    cloud->setSipServerNetWork("externalSipServer");
    EXPECT_EQ(cloud->whiteboardPageUrl(info), "https://board.example.org/acs/index.html?jwt=a.b.c");
    // A host that would change the address's meaning gives none.
    info.setExternalEdgeIp("evil.example/x?");
    EXPECT_FALSE(cloud->whiteboardPageUrl(info));
}

TEST(BoardCommandsTest, TextsAreThePageScriptsCalls)
{
    // The page runs these texts as script, so they are compared character by character. Colours
    // travel as JSON inside single quotes, and a fourth member left empty comes out as "a":1. Note
    // the uneven forms: hideBoard() has no window prefix, and the high-DPI call ends with a
    // semicolon.
    const std::vector<std::pair<std::string, std::string>> rows {
        { CloudManager::didUsePencil(), "window.pencil('pencil')" },
        { CloudManager::didUseNitePen(), "window.pencil('nitePen')" },
        { CloudManager::didChangePencilLineWight(3), "window.lineWight(3)" },
        { CloudManager::didChangePencilColor({ 255, 252, 0, {} }), R"(window.changeColor('{"r":255,"g":252,"b":0,"a":1}'))" },
        { CloudManager::didChangeNitePenColor({ 0, 0, 0, {} }), R"(window.changeColor('{"r":0,"g":0,"b":0,"a":1}'))" },
        { CloudManager::didUseEraser(), "window.eraser()" },
        { CloudManager::didRevokeOperation(), "window.undoLastOperation()" },
        { CloudManager::didChangeBackgroud("black"), "window.changeBackground('black')" },
        { CloudManager::setHighDpiFlag(), R"(window.isHighDpiDevice("False");)" },
        { CloudManager::didStartWhiteboard(), "window.startBoard()" },
        { CloudManager::didDisconnectWhiteboard(), "window.disconnect()" },
        { CloudManager::didClearUp(), "window.clearProject()" },
        { CloudManager::didHideWhiteboard(), "hideBoard()" },
    };
    for (const auto& [made, expected] : rows)
        EXPECT_EQ(made, expected);
}

TEST_F(CloudManagerTest, ListenersAreCalledOnTheMainThreadInRegistrationOrder)
{
    cloud->removeDelegate(listener.get());
    auto journal = std::make_shared<std::vector<std::string>>();
    // All the listeners write to one journal, since separate records could not show the order
    // between them. Each entry also notes the thread it was made on.
    struct Named : RecordingListener {
        std::shared_ptr<std::vector<std::string>> journal;
        void didUpdateServerStatus(int64_t status) override
        {
            journal->push_back(
                name + (foundation::RunLoop::isMainThread() ? " main " : " other ") + std::to_string(status));
        }
    };
    auto make = [&](const char* name) {
        auto listener = std::make_shared<Named>();
        listener->name = name;
        listener->journal = journal;
        return listener;
    };
    auto a = make("A"), b = make("B"), gone = make("C");
    cloud->addDelegate(a);
    cloud->addDelegate(gone);
    cloud->addDelegate(b);
    cloud->addDelegate(a); // twice: called twice

    // Sent from a worker, so that "main" in the journal proves the delivery changed threads. Four
    // entries are due because A is registered twice.
    foundation::dispatchGlobal([cloud = cloud] { cloud->setServerStatus(1); });
    ASSERT_TRUE(pumpUntil([&] { return journal->size() == 4; }));
    EXPECT_EQ(*journal, (std::vector<std::string> { "A main 1", "C main 1", "B main 1", "A main 1" }));

    // A listener destroyed after the send and before delivery is skipped.
    journal->clear();
    // Even when called on the main thread the setter just queues the delivery, which leaves a gap
    // before runPending in which C can be destroyed.
    cloud->setServerStatus(2);
    // This drops the last owning reference. If the client kept its listeners alive, C would still
    // be called and the journal would have four entries.
    gone.reset();
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(*journal, (std::vector<std::string> { "A main 2", "B main 2", "A main 2" }));

    // One removal drops both registrations.
    journal->clear();
    // Removal goes by the object's address and takes out both of A's entries, leaving B's in
    // place.
    cloud->removeDelegate(a.get());
    cloud->setServerStatus(0);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(*journal, (std::vector<std::string> { "B main 0" }));
}

TEST_F(CloudManagerTest, StatusSettersAndTimerSlots)
{
    EXPECT_EQ(run([&] { cloud->setNetworkType(2); }, 1), std::vector<std::string> { "didUpdateNetworkStatus" });
    EXPECT_EQ(cloud->networkType(), 2);
    EXPECT_EQ(run([&] { cloud->setRegisterStatus(5); }, 1), std::vector<std::string> { "didUpdateRegisterStatus" });

    cloud->closeAllTimer(); // both slots empty: nothing happens
    auto meetings = foundation::Timer::scheduled(6, true, [](foundation::Timer&) {});
    auto contacts = foundation::Timer::scheduled(6, true, [](foundation::Timer&) {});
    cloud->setSendFetchConferencesTimer(meetings);
    cloud->setRefreshContactTimer(contacts);
    // The slots are emptied as well as the timers stopped, so validity is checked on the pointers
    // the test has kept.
    cloud->closeAllTimer();
    EXPECT_FALSE(meetings->isValid());
    EXPECT_FALSE(contacts->isValid());
    EXPECT_FALSE(cloud->sendFetchConferencesTimer());
    EXPECT_FALSE(cloud->refreshContactTimer());

    // From the sign-out task: the meetings timer stops on the main thread; the other slot stays.
    meetings = foundation::Timer::scheduled(6, true, [](foundation::Timer&) {});
    contacts = foundation::Timer::scheduled(6, true, [](foundation::Timer&) {});
    cloud->setSendFetchConferencesTimer(meetings);
    cloud->setRefreshContactTimer(contacts);
    foundation::dispatchGlobal([cloud = cloud] { cloud->timerInvalidate(); });
    // The worker's call hands the stop over to the main thread, so the main loop has to be pumped
    // before the timer can end.
    EXPECT_TRUE(pumpUntil([&] { return !meetings->isValid(); }));
    EXPECT_FALSE(cloud->sendFetchConferencesTimer());
    EXPECT_EQ(cloud->refreshContactTimer(), contacts);
    EXPECT_TRUE(contacts->isValid());
    // timerInvalidate left this repeating timer running, so the test stops it itself; otherwise it
    // would stay scheduled after the test.
    contacts->invalidate();
}

TEST_F(CloudManagerTest, StateFallsBackToTheStoredAccount)
{
    // The reset drops the fixture's session and also the registered listeners, so the listener has
    // to be added again.
    cloud->resetForTesting();
    cloud->addDelegate(listener);

    // Nothing held, nothing stored: no host, and a request fails with status 0.
    EXPECT_FALSE(cloud->currentLoginInfo());
    EXPECT_EQ(cloud->token(), "");
    // With no host the address is still built, but with an empty host part. A request to it fails
    // before reaching the server and is reported like any other that got no answer.
    EXPECT_EQ(cloud->urlBaseV2(), "https:///api/rest/v2.0/");
    EXPECT_EQ(
        run([&] { asyncProbe(cloud); }, 2), (std::vector<std::string> { "httpFailed 0", "didDelContact <none>" }));
    EXPECT_TRUE(server->requests().empty());

    LoginInfo stored;
    stored.setAccountId(7);
    stored.setIsLogined(true);
    stored.setServer(server->address());
    stored.setToken("stored-token");
    stored.setSipServerAddress("sip.example");
    // From here the client, which holds nothing itself, answers from this record: account, token,
    // server address and SIP address.
    ASSERT_TRUE(DBManager::sharedInstance()->saveData(stored));

    auto first = cloud->currentLoginInfo();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->accountId(), 7);
    EXPECT_NE(cloud->currentLoginInfo(), first); // read afresh, not kept
    EXPECT_EQ(cloud->serverAddress(), server->address());
    EXPECT_EQ(cloud->urlBaseV2(), "https://" + server->address() + "/api/rest/v2.0/");
    EXPECT_EQ(cloud->rootHttpsUrlBase(), "https://" + server->address());
    EXPECT_EQ(cloud->sipServerAddress(), "sip.example");

    // With no server address held, a held token is not consulted.
    cloud->setToken("held-token");
    EXPECT_EQ(cloud->token(), "stored-token");
    // With a server address held, only the held token counts, even when none is held.
    cloud->resetForTesting();
    // A held server address switches off the fallback for the token. If the stored token were used
    // here, one server's token would be sent to another.
    cloud->setServerAddress("other.example");
    EXPECT_EQ(cloud->token(), "");
    EXPECT_EQ(cloud->serverAddress(), "other.example");

    auto held = std::make_shared<LoginInfo>();
    held->setAccountId(9);
    cloud->setCurrentLoginInfo(held);
    // A held record comes back as the same object, unlike a stored one, which is loaded anew at
    // each call.
    EXPECT_EQ(cloud->currentLoginInfo(), held);

    EXPECT_EQ(cloud->protocolType(), "TCP");
    // An empty protocol counts as not set, so the default TCP remains until a real value is given.
    cloud->setProtocolType("");
    EXPECT_EQ(cloud->protocolType(), "TCP");
    cloud->setProtocolType("TLS");
    EXPECT_EQ(cloud->protocolType(), "TLS");
}

TEST_F(CloudManagerTest, OnlyAHostOrHostAndPortBecomesAServerAddress)
{
    // A port must be all digits and lie between 1 and 65535, so "0", "65536", "80a" and an empty
    // port fail. An IPv6 address needs brackets, which keep its colons apart from the port's:
    // "[::1]" passes and "::1" does not. User info, path, query, fragment, scheme, white space and
    // backslash are refused, while a host with non-ASCII letters is accepted.
    const std::vector<std::pair<std::string, bool>> cases = {
        { "example.com", true },
        { "meet.example.com:8443", true },
        { "10.0.0.1:443", true },
        { "[::1]", true },
        { "[2001:db8::1]:8443", true },
        { "münchen.example", true },
        { "", false },
        { "example.com/api", false },
        { "user:secret@example.com", false },
        { "example.com?x=1", false },
        { "example.com#top", false },
        { "exa mple.com", false },
        { " example.com", false },
        { "example.com\n", false },
        { "https://example.com", false },
        { "example.com:", false },
        { "example.com:0", false },
        { "example.com:65536", false },
        { "example.com:80a", false },
        { "example.com:1:2", false },
        { "::1", false },
        { "[::1", false },
        { "[]:80", false },
        { "example.com\\x", false },
    };
    for (const auto& [address, valid] : cases)
        EXPECT_EQ(CloudManager::isValidServerAddress(address), valid) << "\"" << address << "\"";
    // Passing false rules out a port, so a form that the cases above accept is refused here.
    EXPECT_FALSE(CloudManager::isValidServerAddress("host:80", false));

    // A typed address with more than a host fails every request, and the log keeps it out.
    fenwa::test::LogCapture log;
    // The emulator's real address follows the @, so if the client used this text after all, the
    // request would arrive and show in the request list.
    cloud->setServerAddress("admin:hunter2@" + server->address());
    EXPECT_EQ(cloud->urlBaseV2(), "https:///api/rest/v2.0/");
    EXPECT_EQ(
        run([&] { asyncProbe(cloud); }, 2), (std::vector<std::string> { "httpFailed 0", "didDelContact <none>" }));
    EXPECT_TRUE(server->requests().empty());
    // The log is flushed before it is read, so that the check for the missing password covers all
    // that was written.
    QNLogWrapper::flush();
    EXPECT_TRUE(log.contains("not a host or host:port"));
    EXPECT_FALSE(log.contains("hunter2"));
}

TEST_F(CloudManagerTest, TextPathPiecesArePercentEncoded)
{
    EXPECT_EQ(CloudManager::percentEncoded("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(CloudManager::percentEncoded("a b/c?d#e&f=g"), "a%20b%2Fc%3Fd%23e%26f%3Dg");
    EXPECT_EQ(CloudManager::percentEncoded("../x"), "..%2Fx");
    // A piece that is just "." or ".." would be read as a step in the path, so its dots are
    // encoded. "..." has no such meaning and stays as it is, and in "../x" the encoded slash
    // already makes it a single piece.
    EXPECT_EQ(CloudManager::percentEncoded(".."), "%2E%2E");
    EXPECT_EQ(CloudManager::percentEncoded("."), "%2E");
    EXPECT_EQ(CloudManager::percentEncoded("..."), "...");
    // Encoding goes byte by byte over the UTF-8 text, so this one character becomes three escapes.
    EXPECT_EQ(CloudManager::percentEncoded("王"), "%E7%8E%8B");
    EXPECT_EQ(CloudManager::percentEncoded(""), "");

    // On the wire: the token travels encoded and arrives as it was.
    cloud->setToken("a&b=c d");
    server->script("GET", "/api/rest/v2.0/probe", { 200, "{}" });
    EXPECT_EQ(probe(*cloud), std::nullopt);
    ASSERT_EQ(server->requests().size(), 1u);
    // queryValue gives the decoded value. Had the token been sent raw, its & would have ended it
    // at "a".
    EXPECT_EQ(server->requests()[0].queryValue("token"), "a&b=c d");
}

TEST_F(CloudManagerTest, AsyncTwinWithholdsItsCallbackWhenAsked)
{
    // Code 1010 makes probe return "1010", which isTokenFailureMessage recognises, so
    // didDelContact is held back. The two httpFailed calls come from reportFailure inside the work
    // itself and still arrive.
    server->script("GET", "/api/rest/v2.0/probe", { 500, R"({"errorCode":1010})" });
    auto operation = [&] {
        cloud->asyncUnless([cloud = cloud] { return probe(*cloud); }, &CloudManager::isTokenFailureMessage,
            [](CloudManagerDelegate& listener, const std::optional<std::string>& message, int32_t status) {
                listener.didDelContact(message, status);
            });
    };
    EXPECT_EQ(run(operation, 2), (std::vector<std::string> { "httpFailed 500", "httpFailed 1010" }));
}

struct Untrusted {
    const char* label;
    emulator::ServerCertificate certificate;
};

// GoogleTest finds this function by argument-dependent lookup and prints the label in its
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const Untrusted& value, std::ostream* out)
{
    *out << value.label;
}

class UntrustedServerClientTest : public CloudManagerTest, public ::testing::WithParamInterface<Untrusted> {
protected:
    // Gives the emulator the certificate of the current parameter and leaves the other options at
    // their defaults.
    emulator::Options emulatorOptions() override
    {
        emulator::Options options;
        options.certificate = GetParam().certificate;
        return options;
    }
};

TEST_P(UntrustedServerClientTest, IsRefusedWithStatusZeroAndALogLineWithoutAddressOrToken)
{
    // The scripted reply is a good one, so a client that accepted the certificate would make one
    // callback and no httpFailed, and the comparison below would fail.
    server->script("GET", "/api/rest/v2.0/probe", { 200, R"({"a":1})" });
    fenwa::test::LogCapture log;
    EXPECT_EQ(
        run([&] { asyncProbe(cloud); }, 2), (std::vector<std::string> { "httpFailed 0", "didDelContact <none>" }));
    QNLogWrapper::flush();
    EXPECT_TRUE(log.contains("[Error]")) << log.all();
    EXPECT_TRUE(log.contains("certificate")) << log.all();
    // The scheme and the path are searched for along with the token and address, so that no piece
    // of the request's URL may stand in the log.
    for (const std::string& secret : { token, server->address(), std::string("https://"), std::string("probe") })
        EXPECT_FALSE(log.contains(secret)) << secret << " in:\n" << log.all();
}

// The labels become the last part of the test names, where GoogleTest takes just letters, digits
// and underscores, so a new label must not contain spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Certificates, UntrustedServerClientTest,
    ::testing::Values(Untrusted { "SelfSigned", emulator::ServerCertificate::SelfSigned },
        Untrusted { "OtherHost", emulator::ServerCertificate::OtherHost }),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
