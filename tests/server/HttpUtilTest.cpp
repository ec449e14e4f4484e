/*
 * Drives HttpUtil's blocking calls against an emulated server and checks three things: the status
 * written through the reference, the JSON returned, and what the server recorded. A test scripts
 * replies on `server`, makes its calls, then reads `server->requests()` or a LogCapture opened
 * before the calls. The five members of the https family run through one table, kMembers, whose
 * order the expected results follow. Wait and transfer limit belong to HttpUtil, not to a test, so
 * the fixture puts them back after each one.
 */
#include "support/EmulatorFixture.h"
#include "support/LogCapture.h"

#include "server/HttpUtil.h"

#include <atomic>
#include <functional>
#include <vector>

using emulator::ScriptedReply;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

class HttpUtilTest : public fenwa::test::EmulatorFixture {
protected:
    // Runs even when an ASSERT has left the test body early, so a test may shorten the wait or the
    // transfer limit without restoring it. The base teardown comes last.
    void TearDown() override
    {
        HttpUtil::setWait(5.0);
        HttpUtil::setTransferLimit(60.0);
        EmulatorFixture::TearDown();
    }
};

// What one call gave back. In the tables below a null result with status 0 means no usable answer,
// while a null result with a real status means the server's status was kept without a body.
struct Outcome {
    int32_t code;
    json result;
};

using Call = std::function<json(int32_t&)>;

// The https family, each member against the same scripted reply.
struct Member {
    const char* name;
    // Takes both addresses so that one loop can drive all members: the first four use restUrl and
    // ignore the other, WhiteGet uses only edgeUrl.
    std::function<Outcome(const std::string& restUrl, const std::string& edgeUrl)> call;
};

Outcome run(const Call& call)
{
    // Starts at -1, which no test expects, so a member that returns without writing the status
    // fails instead of passing on a leftover 0.
    int32_t code = -1;
    json result = call(code);
    return { code, result };
}

// The position counts: Row::expected is indexed by it, so a new member needs one more Outcome in
// every row that doesn't have it, or the index runs past the end. The certificate test also takes
// its number of log lines from this size.
const std::vector<Member> kMembers = {
    { "GET",
        [](const std::string& url, const std::string&) {
            return run([&](int32_t& code) { return HttpUtil::httpsGet(url, {}, nullptr, code); });
        } },
    { "POST",
        [](const std::string& url, const std::string&) {
            return run([&](int32_t& code) { return HttpUtil::httpsPost(url, {}, json { { "k", "v" } }, code); });
        } },
    { "PUT",
        [](const std::string& url, const std::string&) {
            return run([&](int32_t& code) { return HttpUtil::httpsPut(url, {}, json { { "k", "v" } }, code); });
        } },
    { "DELETE",
        [](const std::string& url, const std::string&) {
            return run([&](int32_t& code) { return HttpUtil::httpsDelete(url, {}, nullptr, code); });
        } },
    { "WhiteGet",
        [](const std::string&, const std::string& edge) {
            return run([&](int32_t& code) {
                return HttpUtil::httpsWhiteGet(edge, { { { "Cookie", "jwt=x" } } }, nullptr, code);
            });
        } },
};

TEST_F(HttpUtilTest, StatusAndResultFollowTheReplyForEveryMember)
{
    const json error1010 = { { "errorCode", 1010 }, { "errorInfo", "x" } };
    // The null inside the list is deliberate test data: the https family must hand it back
    // unchanged, whereas the http family strips nulls (see HttpFamilyResults).
    const json object = { { "a", 1 }, { "list", { 1, nullptr } } };
    struct Row {
        const char* label;
        ScriptedReply reply;
        // Seconds, given to HttpUtil::setWait before the row's five calls.
        double wait;
        // GET, POST, PUT, DELETE, WhiteGet
        std::vector<Outcome> expected;
    };
    // none200 is a success without a body to return; none0 is a reply that could not be used, or
    // none at all.
    const Outcome none200 { 200, nullptr }, none0 { 0, nullptr };
    const Outcome body200 { 200, object };
    std::string deep;
    // Builds valid JSON that is only too deep: two rounds would give {"a":{"a":1}}. The row that
    // uses it expects the same outcome as for a body that is no JSON, so nesting must not exhaust
    // the stack.
    for (int i = 0; i < 20'000; ++i)
        deep += "{\"a\":";
    deep += "1" + std::string(20'000, '}');
    // Statuses outside 2xx come through as they are, with the body if it is JSON. For a 2xx body
    // that does not parse, GET, POST and DELETE turn the status into 0 while PUT and WhiteGet keep
    // 200. The content type is judged per member: DELETE alone refuses text/html, POST alone takes
    // text/plain, and image/png is refused by all five even though the body is good JSON.
    std::vector<Row> rows = {
        { "201 with JSON", { 201, object.dump() }, 5, { body200, body200, body200, body200, body200 } },
        { "204", { 204, "" }, 5, { none200, none200, none200, none200, none200 } },
        { "empty 200", { 200, "" }, 5, { none200, none200, none200, none200, none200 } },
        { "500 errorCode 1010", { 500, error1010.dump() }, 5,
            { { 500, error1010 }, { 500, error1010 }, { 500, error1010 }, { 500, error1010 }, { 500, error1010 } } },
        { "500 not JSON", { 500, "<html>down</html>", "text/html" }, 5,
            { { 500, nullptr }, { 500, nullptr }, { 500, nullptr }, { 500, nullptr }, { 500, nullptr } } },
        { "400", { 400, R"({"errorInfo":"bad"})" }, 5,
            { { 400, { { "errorInfo", "bad" } } }, { 400, { { "errorInfo", "bad" } } },
                { 400, { { "errorInfo", "bad" } } }, { 400, { { "errorInfo", "bad" } } },
                { 400, { { "errorInfo", "bad" } } } } },
        { "302 is not followed", { 302, "", "text/html", 0ms, false, { { "Location", "/elsewhere" } } }, 5,
            { { 302, nullptr }, { 302, nullptr }, { 302, nullptr }, { 302, nullptr }, { 302, nullptr } } },
        { "2xx HTML that is not JSON", { 200, "<html>hi</html>", "text/html" }, 5,
            { none0, none0, none200, none0, none200 } },
        { "2xx JSON fragment", { 200, "42" }, 5, { none0, none0, none200, none0, none200 } },
        { "2xx JSON nested 20,000 deep", { 200, deep }, 5, { none0, none0, none200, none0, none200 } },
        { "JSON as text/html", { 200, object.dump(), "text/html; charset=utf-8" }, 5,
            { body200, body200, body200, none0, body200 } },
        { "JSON as text/plain", { 200, object.dump(), "text/plain" }, 5, { none0, body200, none0, none0, none0 } },
        { "JSON as image/png", { 200, object.dump(), "image/png" }, 5, { none0, none0, none0, none0, none0 } },
        { "no answer within the wait", { 200, object.dump(), "application/json", 30s }, 0.3,
            { none0, none0, none0, none0, none0 } },
    };
    for (const Row& row : rows) {
        server->clearScripts();
        // Any method on this path gets the row's reply, which serves the first four members.
        // WhiteGet asks for another path and needs the script below.
        server->script("*", "/api/rest/v2.0/probe", row.reply);
        server->script("GET", "/acs/api/started/probe", row.reply);
        // For the last row this is 0.3 against a reply held back 30 s, so its five calls cost
        // about 1.5 s together rather than minutes.
        HttpUtil::setWait(row.wait);
        for (size_t m = 0; m < kMembers.size(); ++m) {
            SCOPED_TRACE(std::string(row.label) + " / " + kMembers[m].name);
            // Without this the count below would include the requests of the members before.
            server->clearRequests();
            Outcome outcome = kMembers[m].call(restUrl("probe?token=t"), edgeUrl("/acs/api/started/probe"));
            EXPECT_EQ(outcome.code, row.expected[m].code);
            EXPECT_EQ(outcome.result, row.expected[m].result);
            EXPECT_EQ(server->requests().size(), 1u); // once, and no redirect followed
        }
    }
}

TEST_F(HttpUtilTest, ALateAnswerChangesNothing)
{
    // Two paths, so the outcome does not hang on whether the first request reached the
    // server before its wait ran out (a slow handshake under a loaded sanitizer build).
    server->script("GET", "/api/rest/v2.0/fresh", { 200, R"({"fresh":true})" });
    // The reply is due after 2 s but the caller waits 0.3 s, so the call must return null and
    // write 0 over the -1.
    server->script("GET", "/api/rest/v2.0/slow", { 200, R"({"late":true})", "application/json", 2s });
    HttpUtil::setWait(0.3);
    int32_t code = -1;
    EXPECT_TRUE(HttpUtil::httpsGet(restUrl("slow"), {}, nullptr, code).is_null());
    EXPECT_EQ(code, 0);

    HttpUtil::setWait(5);
    // A status of its own for the second call, so that `code` still holds what the first call
    // wrote when it is checked at the end.
    int32_t second = -1;
    EXPECT_EQ(HttpUtil::httpsGet(restUrl("fresh"), {}, nullptr, second), json({ { "fresh", true } }));
    EXPECT_EQ(second, 200);
    EXPECT_EQ(code, 0); // the late answer did not reach the first caller's status
}

TEST_F(HttpUtilTest, RequestsOnTheWire)
{
    server->script("*", "/api/rest/v2.0/{*}", { 200, "{}" });
    int32_t code = 0;
    std::string plain = "http://" + server->address() + "/api/rest/v2.0/groups/7?token=a%26b";
    // GET is handed a body on purpose; the server must see none. The DELETE below checks the same.
    HttpUtil::httpsGet(plain, {}, json { { "ignored", 1 } }, code);
    HttpUtil::httpsPost(restUrl("contacts?token=t"), {}, json { { "userId", "42" }, { "name", "王芳" } }, code);
    // A null body has to go out as zero bytes with "Content-Length: 0", not as the four characters
    // "null" that dumping a null JSON value would give.
    HttpUtil::httpsPut(restUrl("logout?token=t"), {}, nullptr, code);
    HttpUtil::httpsDelete(restUrl("contacts/9?token=t"), {}, json { { "ignored", 1 } }, code);

    auto requests = server->requests();
    // ASSERT rather than EXPECT, because the indexing below would run past the end if a request
    // were missing.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_TRUE(requests[0].secure); // "http://" went out as "https://"
    // The escape must survive untouched. Were %26 decoded on the way, the query would read
    // token=a&b and the server would see a token "a" followed by a second parameter.
    EXPECT_EQ(requests[0].target, "/api/rest/v2.0/groups/7?token=a%26b");
    EXPECT_EQ(requests[0].queryValue("token"), "a&b");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[1].method, "POST");
    // Compared as parsed JSON, so neither key order nor the escaping of the Chinese name matters.
    EXPECT_EQ(json::parse(requests[1].body), json({ { "userId", "42" }, { "name", "王芳" } }));
    EXPECT_EQ(requests[2].method, "PUT");
    EXPECT_EQ(requests[2].body, "");
    EXPECT_EQ(requests[2].header("Content-Length"), "0");
    EXPECT_EQ(requests[3].method, "DELETE");
    EXPECT_EQ(requests[3].body, "");
    // Holds for the requests without a body too.
    for (const auto& request : requests)
        EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8") << request.method;
}

// One way for a certificate to fail. The label becomes part of the test's name, and `logged` is
// the reason that each log line must contain.
struct Untrusted {
    const char* label;
    emulator::ServerCertificate certificate;
    const char* logged;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in its messages instead
// of the struct's raw bytes.
void PrintTo(const Untrusted& value, std::ostream* out)
{
    *out << value.label;
}

// HttpUtilTest already derives from testing::Test, so WithParamInterface is added just for
// GetParam(). The override gives the emulator the certificate under test; the rest of the options
// keep their defaults.
class UntrustedServerTest : public HttpUtilTest, public ::testing::WithParamInterface<Untrusted> {
protected:
    emulator::Options emulatorOptions() override
    {
        emulator::Options options;
        options.certificate = GetParam().certificate;
        return options;
    }
};

TEST_P(UntrustedServerTest, IsRefusedWithStatusZeroAndALogLineWithoutAddressOrToken)
{
    // A good reply is ready for the REST calls, so a 0 there comes from the refused handshake and
    // not from a missing script.
    server->script("*", "/api/rest/v2.0/{*}", { 200, R"({"a":1})" });
    const std::string token = "5e3b7c1d9a";
    fenwa::test::LogCapture log;
    for (const Member& member : kMembers) {
        SCOPED_TRACE(member.name);
        // Spelled out with https, because edgeUrl leads to the plain port, where there is no
        // certificate to refuse.
        std::string edge = "https://" + server->address() + "/api/started/room?token=" + token;
        Outcome outcome = member.call(restUrl("users?token=" + token), edge);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_TRUE(outcome.result.is_null());
    }
    int32_t code = -1;
    // The upload carries the token twice, in the query and in the cookie; neither may show up in
    // its log line.
    EXPECT_TRUE(HttpUtil::httpsPostMultipart(
        restUrl("upload?token=" + token), { { { "Cookie", "jwt=" + token } } }, { { "a.jpg", "x" } }, code)
                    .is_null());
    EXPECT_EQ(code, 0);

    EXPECT_TRUE(server->requests().empty()); // nothing got past the handshake
    auto lines = log.lines();
    // One line per failed call: five members and the upload make six.
    ASSERT_EQ(lines.size(), kMembers.size() + 1);
    for (const auto& line : lines) {
        EXPECT_NE(line.find("error ---"), std::string::npos) << line;
        EXPECT_NE(line.find(GetParam().logged), std::string::npos) << line;
        // The line must still give the reason, checked above, but no part of where the request
        // went: neither host, port nor scheme, and not the token.
        for (const std::string& secret : { token, std::string("127.0.0.1"), std::to_string(server->port()),
                 std::string("localhost"), std::string("https://") })
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// The last argument names each case after its label, for example
// Certificates/UntrustedServerTest.<test>/SelfSigned. GoogleTest accepts only letters, digits and
// underscores there, and the labels must differ.
INSTANTIATE_TEST_SUITE_P(Certificates, UntrustedServerTest,
    ::testing::Values(Untrusted { "SelfSigned", emulator::ServerCertificate::SelfSigned,
                          "the server's certificate is not trusted (self-signed certificate)" },
        Untrusted {
            "OtherHost", emulator::ServerCertificate::OtherHost, "the server's certificate does not name the server" }),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(HttpUtilTest, TrustComesFromTheSettingOnly)
{
    server->script("GET", "/api/rest/v2.0/x", { 200, "{}" });
    int32_t code = -1;
    foundation::TrustStore::setCAFile(""); // the system store does not know the emulator's CA
    HttpUtil::httpsGet(restUrl("x"), {}, nullptr, code);
    EXPECT_EQ(code, 0);
    // Same server and same URL as before, only the CA file differs. Going from 0 to 200 shows that
    // a new setting reaches the next request and is not fixed by the first one.
    foundation::TrustStore::setCAFile(server->caFile());
    HttpUtil::httpsGet(restUrl("x"), {}, nullptr, code);
    EXPECT_EQ(code, 200);
    // The name the certificate carries besides the address.
    HttpUtil::httpsGet("https://localhost:" + std::to_string(server->port()) + "/api/rest/v2.0/x", {}, nullptr, code);
    EXPECT_EQ(code, 200);
}

TEST_F(HttpUtilTest, FailureLogLinesCarryNoAddressOrToken)
{
    server->script("GET", "/api/rest/v2.0/users", { 500, R"({"errorCode":1010,"errorInfo":"x"})" });
    fenwa::test::LogCapture log;
    int32_t code = 0;
    HttpUtil::httpsGet(restUrl("users?token=secret77"), {}, nullptr, code);
    // Keeps the test short should the connection to port 1 hang instead of being refused.
    HttpUtil::setWait(0.2);
    HttpUtil::httpsGet("https://127.0.0.1:1/api/rest/v2.0/users?token=secret77", {}, nullptr, code); // refused
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    // Pinned as a whole, so the server's errorCode and errorInfo stay out of the line as well as
    // the URL. The second line depends on the connection error and is only searched for what it
    // must not hold.
    EXPECT_EQ(lines[0], "[Error] error ---GET: HTTP status 500");
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret77"), std::string::npos) << line;
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
    }
}

TEST_F(HttpUtilTest, AUrlWithoutAHostFailsAtOnceWithoutALookup)
{
    // What the client builds while no server address is set.
    fenwa::test::LogCapture log;
    // Three ways to have no usable host: a path after an empty host, a scheme alone, and no
    // scheme. For the last, libcurl left to itself can guess a scheme and look up "no-scheme" as a
    // host.
    for (const char* url : { "https:///api/rest/v2.0/users?token=secret77", "https://", "no-scheme/users" }) {
        int32_t code = -1;
        const json result = HttpUtil::httpsGet(url, {}, nullptr, code);
        EXPECT_EQ(code, 0) << url;
        EXPECT_TRUE(result.is_null()) << url;
    }
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    // The text and the number 3 are libcurl's for CURLE_URL_MALFORMAT. Comparing the whole line
    // also shows that the token of the first URL is not in it.
    for (const auto& line : lines)
        EXPECT_EQ(line, "[Error] error ---GET: URL using bad/illegal format or missing URL (3)");
}

TEST_F(HttpUtilTest, WhiteboardStatusQuerySendsItsCookieToThePlainEdge)
{
    // The asterisk has to reach the server as it stands; the path is compared below.
    const std::string room = "123*456";
    server->state().setWhiteboardStarted(room, true);
    std::string jwt = server->state().whiteboardToken(room);
    int32_t code = -1;
    // Two header maps set Cookie. The later one replaces the earlier, so the stale token must not
    // go out, not even as a second header.
    json status = HttpUtil::httpsWhiteGet(edgeUrl("/acs/api/started/" + room),
        { { { "Cookie", "jwt=stale" } }, { { "Cookie", "jwt=" + jwt } } }, nullptr, code);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(status, json({ { "isstarted", true } }));
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].secure);
    EXPECT_EQ(requests[0].path, "/acs/api/started/" + room);
    EXPECT_EQ(requests[0].headerCount("Cookie"), 1u); // the last one given
    EXPECT_EQ(requests[0].header("Cookie"), "jwt=" + jwt);

    // The external edge over HTTPS; a token for another room is refused.
    status = HttpUtil::httpsWhiteGet(
        "https://" + server->address() + "/api/started/" + room, { { { "Cookie", "jwt=" + jwt } } }, nullptr, code);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(status, json({ { "isstarted", true } }));
    HttpUtil::httpsWhiteGet(edgeUrl("/acs/api/started/999"), { { { "Cookie", "jwt=" + jwt } } }, nullptr, code);
    EXPECT_EQ(code, 401);
}

TEST_F(HttpUtilTest, HeaderValuesThatWouldAddHeadersAreNotSent)
{
    int32_t code = -1;
    // Sent as given, the CR LF would end the Cookie line and make X-Injected a header of its own.
    // The call fails with 0 before anything goes out.
    HttpUtil::httpsWhiteGet(
        edgeUrl("/acs/api/started/1"), { { { "Cookie", "jwt=a\r\nX-Injected: 1" } } }, nullptr, code);
    EXPECT_EQ(code, 0);
    // A bare line feed is enough to be refused, and the multipart path applies the same rule.
    HttpUtil::httpPostMultipart(restUrl("upload"), { { { "X-Note", "a\nb" } } }, { { "a", "b" } }, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(HttpUtilTest, MultipartUploadOnTheWire)
{
    server->script("POST", "/acs/upload", { 204, "" });
    // The length is given because the third byte is NUL: without it the string would stop after
    // two bytes. The picture also holds CR LF and a dash, which must not be taken for a delimiter.
    const std::string picture("\xff\xd8\x00\r\n-binary\r\n\xff\xd9", 16);
    int32_t code = -1;
    json result = HttpUtil::httpsPostMultipart("https://" + server->address() + "/acs/upload",
        { { { "Cookie", "jwt=j" } } }, { { "UserPicture", picture } }, code);
    EXPECT_EQ(code, 204);
    // An empty object, where the https members in the table above give null for a 204.
    EXPECT_EQ(result, json::object());
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data;boundary=Tolvar");
    EXPECT_EQ(request.header("Cookie"), "jwt=j");
    EXPECT_EQ(request.header("Connection"), "Keep-Alive");
    EXPECT_EQ(request.header("Charset"), "UTF-8");
    // Compared byte for byte. The part's key becomes the filename while the field name is "file",
    // the data follows the blank line unaltered, and the closing delimiter has two more dashes.
    EXPECT_EQ(request.body,
        "--Tolvar\r\n"
        "Content-Disposition:form-data;name=\"file\";filename=\"UserPicture\"\r\n"
        "\r\n"
            + picture + "\r\n--Tolvar--\r\n");
}

TEST_F(HttpUtilTest, MultipartPartThatHoldsTheBoundaryIsNotSent)
{
    int32_t code = -1;
    // The boundary is fixed, so data containing it cannot be sent: a receiver would end the first
    // part after "a" and drop the rest. The second value has the delimiter at its very start.
    for (const std::string& bytes : { std::string("a\r\n--Tolvar--\r\nb"), std::string("--Tolvar\r\n") }) {
        HttpUtil::httpPostMultipart(restUrl("upload"), {}, { { "a.jpg", bytes } }, code);
        EXPECT_EQ(code, 0);
    }
    // The quote would close the filename early, giving filename="a"b.jpg", so this name is refused
    // as well.
    HttpUtil::httpPostMultipart(restUrl("upload"), {}, { { "a\"b.jpg", "x" } }, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(server->requests().empty());
}

// This family keeps the server's status whatever the body is. A JSON object comes back without its
// nulls; other bodies are handed over in a form that depends on the member: multipart gives the
// bytes, POST wraps text as responseString, PUT as rawData, and GET gives null.
TEST_F(HttpUtilTest, HttpFamilyResults)
{
    using Member = std::function<json(const std::string&, int32_t&)>;
    const Member multipart = [](const std::string& url, int32_t& code) {
        return HttpUtil::httpPostMultipart(url, {}, { { "a", "b" } }, code);
    };
    const Member post = [](const std::string& url, int32_t& code) {
        // Under this key the binary value itself becomes the body, two bytes here, instead of the
        // JSON around it. The end of the test checks that.
        return HttpUtil::httpPost(url, {}, json { { HttpUtil::kRawDataPostBody, json::binary({ 1, 2 }) } }, code);
    };
    const Member put = [](const std::string& url, int32_t& code) { return HttpUtil::httpPut(url, {}, nullptr, code); };
    const Member get = [](const std::string& url, int32_t& code) { return HttpUtil::httpGet(url, {}, nullptr, code); };
    // A binary JSON value never equals a string one, so expected raw bodies have to be built as
    // binary.
    auto bytes = [](const std::string& text) { return json::binary(std::vector<uint8_t>(text.begin(), text.end())); };
    struct Row {
        const char* label;
        Member member;
        ScriptedReply reply;
        int32_t code;
        json result;
    };
    // Nulls go at every depth, from objects and lists alike: "a", "c" and the list's last element
    // vanish, which leaves {"b":[{"d":1}]}.
    const std::string nulls = R"({"a":null,"b":[{"c":null,"d":1},null]})";
    const std::string deep = std::string(20'000, '[') + std::string(20'000, ']');
    const json stripped = { { "b", { { { "d", 1 } } } } };
    std::vector<Row> rows = {
        { "multipart, nulls removed", multipart, { 200, nulls }, 200, stripped },
        { "multipart, 201 kept", multipart, { 201, "{}" }, 201, json::object() },
        { "multipart, 204", multipart, { 204, "" }, 204, json::object() },
        { "multipart, text", multipart, { 200, "OK", "text/plain" }, 200, bytes("OK") },
        { "multipart, 500 list", multipart, { 500, "[1]" }, 500, bytes("[1]") },
        { "post, text", post, { 200, "done", "text/plain" }, 200, { { "responseString", "done" } } },
        { "post, empty", post, { 200, "", "text/plain" }, 200, bytes("") },
        { "post, object", post, { 400, nulls }, 400, stripped },
        { "put, text", put, { 200, "done", "text/plain" }, 200, { { "rawData", bytes("done") } } },
        { "get, text", get, { 200, "done", "text/plain" }, 200, nullptr },
        { "get, 204", get, { 204, "" }, 204, json::object() },
        { "multipart, nested 20,000 deep", multipart, { 200, deep }, 200, bytes(deep) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        server->clearScripts();
        server->script("*", "/up", row.reply);
        int32_t code = -1;
        json result = row.member("https://" + server->address() + "/up", code);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(result, row.result);
    }
    // The requests were not cleared between rows, so the index is the row's: five multipart rows
    // come first, and posts[5] is "post, text". A row inserted before it shifts the index.
    auto posts = server->requests();
    ASSERT_GE(posts.size(), 6u);
    EXPECT_EQ(posts[5].body, std::string("\x01\x02", 2)); // the raw body, not JSON
    EXPECT_EQ(posts[5].header("Content-Type"), "application/json;charset=UTF-8");
}

TEST_F(HttpUtilTest, UploadTimeIsBounded)
{
    server->script("POST", "/acs/upload", { 200, "{}", "application/json", 30s });
    // The server holds its reply for 30 s, so the upload has to be cut off on this side, with null
    // and status 0.
    HttpUtil::setTransferLimit(0.3);
    int32_t code = -1;
    EXPECT_TRUE(
        HttpUtil::httpsPostMultipart(edgeUrl("/acs/upload"), {}, { { "background.jpg", "x" } }, code).is_null());
    EXPECT_EQ(code, 0);
}

TEST_F(HttpUtilTest, CallsFromSeveralThreadsAtOnce)
{
    server->script("GET", "/api/rest/v2.0/items/{id}", { 200, R"({"ok":true})" });
    // Item 3 answers 200 ms late, so one call is still waiting while others come and go.
    server->script("GET", "/api/rest/v2.0/items/3", { 200, R"({"ok":true})", "application/json", 200ms });
    constexpr int kCalls = 8;
    std::atomic<int> succeeded { 0 };
    std::atomic<int> done { 0 };
    for (int i = 0; i < kCalls; ++i) {
        // The jobs refer to this function's locals, and pumpUntil below holds the function open
        // until all eight have reported. `i` is copied, since the loop goes on changing it.
        foundation::dispatchGlobal([&, i] {
            int32_t code = 0;
            json reply = HttpUtil::httpsGet(restUrl("items/" + std::to_string(i)), {}, nullptr, code);
            if (code == 200 && reply == json({ { "ok", true } }))
                ++succeeded;
            // Counted last, so once `done` reaches 8 `succeeded` is final as well. The jobs only
            // count; the expectations stay on the test's thread.
            ++done;
        });
    }
    EXPECT_TRUE(pumpUntil([&] { return done == kCalls; }, 20));
    EXPECT_EQ(succeeded, kCalls);
    EXPECT_EQ(server->requests("/api/rest/v2.0/items/{id}").size(), static_cast<size_t>(kCalls));
}

} // namespace
