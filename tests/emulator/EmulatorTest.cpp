/*
 * Runs emulators inside the test process, and once as a separate program, and talks to them over
 * real sockets to check certificates, ports, scripted replies, the request log, tokens, whiteboard
 * routes and seed data. A typical test prepares the Emulator or its State, sends requests with an
 * httplib client, and compares the reply with what the state or log holds. Two listeners take
 * part: TLS on port(), trusted through the emulator's own CA file, and plain HTTP on
 * whiteboardPort(). An emulator is started before a client is made for it, while seed data can be
 * read without a start.
 */
#include "server/Emulator.h"
#include "Rest.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using emulator::Emulator;
using emulator::ScriptedReply;
using emulator::State;
using json = nlohmann::json;
using namespace std::chrono_literals;

// POSIX leaves it to the program to declare this variable. It goes to posix_spawn below, so that
// the server program runs with the test's own environment.
extern char** environ;

namespace {

// The emulator is checked with cpp-httplib's own client, so that none of the client's
// code stands between the test and the server.
std::unique_ptr<httplib::SSLClient> clientFor(const Emulator& emu, const std::string& host = "127.0.0.1")
{
    // Port and CA path are read here once, so the emulator must already be started: a port
    // requested as 0 gets its number when it is bound. With verification on, receiving any reply
    // shows that both the chain and the host name were accepted.
    auto client = std::make_unique<httplib::SSLClient>(host, emu.port());
    client->set_ca_cert_path(emu.caFile().c_str());
    client->enable_server_certificate_verification(true);
    return client;
}

// Null stands both for a file that can't be opened and for one without a readable PEM certificate;
// X509_free accepts null, so the deleter copes with the second case. Callers assert the result
// before using it.
std::shared_ptr<X509> readCertificate(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return nullptr;
    X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return std::shared_ptr<X509>(cert, X509_free);
}

// Whether the certificate chains to the CA (and only to it).
bool issuedBy(X509* cert, X509* ca)
{
    // The store takes its own reference to the CA, so freeing the store leaves the caller's
    // certificate alive. The CA is the sole trusted entry, which makes a self-signed server
    // certificate fail here even when its names are right.
    X509_STORE* store = X509_STORE_new();
    X509_STORE_add_cert(store, ca);
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    X509_STORE_CTX_init(context, store, cert, nullptr);
    // The result is 1 for a valid chain and 0 or negative otherwise; a plain truth test would
    // count a negative error as success.
    bool ok = X509_verify_cert(context) == 1;
    X509_STORE_CTX_free(context);
    X509_STORE_free(store);
    return ok;
}

// GoogleTest builds a new fixture object for each test, so scripts, logged requests, tokens and
// state changes don't carry over. Tests that need their own options or an emulator not yet started
// use TEST instead.
class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override { emu.start(); }
    Emulator emu;
};

TEST(EmulatorCertificates, ServerCertificateIsIssuedByTheCAFor127AndLocalhost)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Clearing it first removes leftovers of an earlier process with the same id, which would
    // upset the listing of files below.
    std::string folder
        = (std::filesystem::temp_directory_path() / ("fenwa-emu-test-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(folder);
    {
        // The inner block ends the emulator's lifetime before the last check, so that check sees
        // what destruction leaves behind.
        emulator::Options options;
        options.certDir = folder;
        Emulator emu(options);
        emu.start();
        EXPECT_EQ(emu.caFile(), folder + "/ca.pem");
        auto ca = readCertificate(emu.caFile());
        auto server = readCertificate(folder + "/server.pem");
        ASSERT_TRUE(ca && server);
        EXPECT_TRUE(issuedBy(server.get(), ca.get()));
        EXPECT_EQ(X509_check_ip_asc(server.get(), "127.0.0.1", 0), 1);
        EXPECT_EQ(X509_check_host(server.get(), "localhost", 0, 0, nullptr), 1);
        // Compared with 1 rather than 0 because a mismatch gives 0 and an error a negative number;
        // neither is a match.
        EXPECT_NE(X509_check_host(server.get(), "example.org", 0, 0, nullptr), 1);
        // 1 is the answer for a version 3 certificate marked as a CA in its basic constraints;
        // other nonzero answers mean weaker kinds of evidence.
        EXPECT_EQ(X509_check_ca(ca.get()), 1);
        // No private key is written out.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_TRUE(entry.path().filename() == "ca.pem" || entry.path().filename() == "server.pem") << entry.path();

        // A 404 is the wanted outcome: the path has no route, yet an HTTP status can arrive only
        // after the TLS handshake has accepted the certificate for this host name.
        for (const char* host : { "127.0.0.1", "localhost" }) {
            auto reply = clientFor(emu, host)->Get("/nowhere");
            ASSERT_TRUE(reply) << host << ": " << httplib::to_string(reply.error());
            EXPECT_EQ(reply->status, 404);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/ca.pem")); // a given folder is left in place
    std::filesystem::remove_all(folder);
}

TEST(EmulatorCertificates, TestSetUpsPresentCertificatesAClientRefuses)
{
    // The two kinds fail for opposite reasons: SelfSigned has the right address but no link to the
    // CA, OtherHost has the right issuer but the wrong names. A client that skipped either check
    // would accept one of them.
    for (auto kind : { emulator::ServerCertificate::SelfSigned, emulator::ServerCertificate::OtherHost }) {
        emulator::Options options;
        options.certificate = kind;
        Emulator emu(options);
        emu.start();
        // Copied now because the path is looked up again after stop().
        std::string folder = emu.certDir();
        auto ca = readCertificate(emu.caFile());
        auto server = readCertificate(folder + "/server.pem");
        ASSERT_TRUE(ca && server);
        if (kind == emulator::ServerCertificate::SelfSigned) {
            EXPECT_FALSE(issuedBy(server.get(), ca.get()));
            EXPECT_EQ(X509_check_ip_asc(server.get(), "127.0.0.1", 0), 1);
        } else {
            EXPECT_TRUE(issuedBy(server.get(), ca.get()));
            EXPECT_NE(X509_check_ip_asc(server.get(), "127.0.0.1", 0), 1);
            EXPECT_NE(X509_check_host(server.get(), "localhost", 0, 0, nullptr), 1);
        }
        // The client gives up during the handshake, before it sends any HTTP, so the request log
        // has to stay empty as well.
        EXPECT_FALSE(clientFor(emu)->Get("/nowhere"));
        EXPECT_TRUE(emu.requests().empty());
        emu.stop();
        EXPECT_FALSE(std::filesystem::exists(folder)); // its own temporary folder is removed
    }
}

TEST(EmulatorPorts, PortZeroBindsAFreePortAndABusyPortIsAnError)
{
    Emulator first;
    first.start();
    EXPECT_GT(first.port(), 0);
    EXPECT_GT(first.whiteboardPort(), 0);
    EXPECT_NE(first.port(), first.whiteboardPort());
    EXPECT_EQ(first.address(), "127.0.0.1:" + std::to_string(first.port()));

    emulator::Options options;
    // The first emulator still listens on this port, so the second can't bind it. The error comes
    // from start(), not from the constructor.
    options.port = first.port();
    Emulator second(options);
    EXPECT_THROW(second.start(), std::runtime_error);
    EXPECT_THROW(first.start(), std::runtime_error); // once only
}

// Scripts are tried before the routes, the latest first. Here the one-time 503 was added last and
// answers the first GET; it is then spent, and the older 200 answers each later GET until the
// scripts are cleared.
TEST_F(EmulatorTest, ScriptsOverrideRoutesNewestFirstAndOnceIsUsedUp)
{
    auto client = clientFor(emu);
    const std::string path = "/api/rest/v2.0/acsToken";
    EXPECT_EQ(client->Get(path)->status, 401); // the route's own answer

    emu.script("GET", path, { 200, R"({"always":1})" });
    // The values are status, body, content type, delay and the once flag; extra headers may
    // follow, as in the redirect below.
    emu.script("GET", path, { 503, R"({"once":1})", "application/json", 0ms, true });
    emu.script("PUT", path, { 418, "" }); // another method: no effect on GET
    auto first = client->Get(path);
    EXPECT_EQ(first->status, 503);
    EXPECT_EQ(json::parse(first->body), json({ { "once", 1 } }));
    auto second = client->Get(path);
    EXPECT_EQ(second->status, 200);
    EXPECT_EQ(second->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(client->Get(path)->status, 200);

    // "*" stands for any method. The pattern takes "77" for "{id}", while ".../77/avatar/big" has
    // one segment too many and falls through to a 404.
    emu.script("*", "/api/rest/v2.0/users/{id}/avatar", { 302, "", "text/html", 0ms, false, { { "Location", "/x" } } });
    auto redirect = client->Get("/api/rest/v2.0/users/77/avatar");
    EXPECT_EQ(redirect->status, 302);
    EXPECT_EQ(redirect->get_header_value("Location"), "/x");
    EXPECT_EQ(client->Get("/api/rest/v2.0/users/77/avatar/big")->status, 404); // "{id}" is one segment

    emu.clearScripts();
    EXPECT_EQ(client->Get(path)->status, 401);
}

TEST_F(EmulatorTest, DelayedReplyIsCutShortByStop)
{
    // The delay is far longer than the 10 seconds allowed below, so the test passes only if the
    // wait is broken off, not if it runs out.
    emu.script("GET", "/slow", { 200, "{}", "application/json", 60s });
    std::thread caller([&] { clientFor(emu)->Get("/slow"); });
    // The request is logged when it arrives, before the delay.
    while (emu.requests("/slow").empty())
        std::this_thread::yield();
    auto begin = std::chrono::steady_clock::now();
    // The time is taken before stop() and compared after join(), so it covers both the server's
    // shutdown and the release of the waiting client.
    emu.stop();
    caller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 10s);
}

TEST_F(EmulatorTest, RequestLogHoldsWhatArrived)
{
    // The three requests are sent one after another, each finished before the next, which is why
    // the log can be read by index.
    auto client = clientFor(emu);
    client->Post("/api/rest/v2.0/contacts?token=a%26b&x=%E7%8E%8B", { { "X-Probe", "1" } }, R"({"userId":"42"})",
        "application/json;charset=UTF-8");
    // The content holds a NUL, a line break and two dashes, which would trip a parser that treats
    // the body as text or looks loosely for a boundary. The length 6 is needed because a plain
    // literal would end at the NUL.
    httplib::MultipartFormDataItems parts = { { "file", std::string("\0\r\n--x", 6), "UserPicture", "" } };
    client->Post("/upload", parts);
    httplib::Client edge("127.0.0.1", emu.whiteboardPort());
    edge.Get("/acs/api/started/1", { { "Cookie", "jwt=j" } });

    auto requests = emu.requests();
    ASSERT_EQ(requests.size(), 3u);
    const auto& post = requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/api/rest/v2.0/contacts");
    // The target keeps the query as sent, while queryValue decodes it: "a%26b" becomes "a&b", and
    // the "&" inside it must not split the parameter. The path has no query.
    EXPECT_EQ(post.target, "/api/rest/v2.0/contacts?token=a%26b&x=%E7%8E%8B");
    EXPECT_EQ(post.queryValue("token"), "a&b");
    EXPECT_EQ(post.queryValue("x"), "王");
    // Sent as "X-Probe" and asked for in lower case: header names are matched without regard to
    // case.
    EXPECT_EQ(post.header("x-probe"), "1");
    EXPECT_EQ(post.header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(post.body, R"({"userId":"42"})");
    EXPECT_TRUE(post.secure);

    const auto& upload = requests[1];
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(upload.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_NE(
        upload.body.find("filename=\"UserPicture\"\r\n\r\n" + std::string("\0\r\n--x", 6) + "\r\n"), std::string::npos);

    EXPECT_FALSE(requests[2].secure);
    EXPECT_EQ(requests[2].header("Cookie"), "jwt=j");
    // "{*}" covers several segments, here "api/started/1", unlike "{id}".
    EXPECT_EQ(emu.requests("/acs/{*}").size(), 1u);
    emu.clearRequests();
    EXPECT_TRUE(emu.requests().empty());
}

TEST_F(EmulatorTest, TokenRoutesAnswer1010ForAMissingOrEndedToken)
{
    auto client = clientFor(emu);
    auto account = emu.state().findAccount("wangfang");
    ASSERT_TRUE(account);
    std::string token = emu.state().issueToken(account->id);
    const std::string path = "/api/rest/v2.0/acsToken?confNumericId=123*456&token=";

    // The path ends in "token=", so the first round sends an empty token and the second an unknown
    // one. Both get the same error code.
    for (const std::string& bad : { std::string(), std::string("nonsense") }) {
        auto reply = client->Get(path + bad);
        EXPECT_EQ(reply->status, 401);
        EXPECT_EQ(json::parse(reply->body).value("errorCode", 0), 1010);
    }
    auto reply = client->Get(path + token);
    ASSERT_EQ(reply->status, 200);
    json access = json::parse(reply->body);
    // Asking the state again for the same room must give the same token, or this comparison and
    // the whiteboard tests below couldn't work.
    EXPECT_EQ(access["acsJsonWebToken"], emu.state().whiteboardToken("123*456"));
    // The internal address comes without a port, the external one with the port of the TLS
    // listener.
    EXPECT_EQ(access["internalEdgeIp"], "127.0.0.1");
    EXPECT_EQ(access["externalEdgeIp"], emu.address());

    emu.state().revokeToken(token);
    EXPECT_EQ(client->Get(path + token)->status, 401);
}

TEST_F(EmulatorTest, WhiteboardStatusChecksTheJwtCookieOnBothEdges)
{
    const std::string room = "8201*99";
    std::string jwt = emu.state().whiteboardToken(room);
    EXPECT_EQ(std::count(jwt.begin(), jwt.end(), '.'), 2); // shaped like a JSON web token
    httplib::Client internal("127.0.0.1", emu.whiteboardPort());
    auto external = clientFor(emu);
    // A failed connection, another status and an absent field all count as "not started" here.
    // Refusals are therefore checked by their status further down.
    auto status = [](httplib::Result reply) {
        return reply && reply->status == 200 ? json::parse(reply->body).value("isstarted", false) : false;
    };

    EXPECT_FALSE(status(internal.Get("/acs/api/started/" + room, { { "Cookie", "jwt=" + jwt } })));
    emu.state().setWhiteboardStarted(room, true);
    // Another cookie stands before the token, so the server has to find "jwt" by name and not take
    // the whole header.
    EXPECT_TRUE(status(internal.Get("/acs/api/started/" + room, { { "Cookie", "lang=en; jwt=" + jwt } })));
    EXPECT_TRUE(status(external->Get("/api/started/" + room, { { "Cookie", "jwt=" + jwt } })));

    EXPECT_EQ(internal.Get("/acs/api/started/" + room)->status, 401);
    EXPECT_EQ(internal.Get("/acs/api/started/" + room, { { "Cookie", "jwt=" + jwt + "x" } })->status, 401);
    // A valid token opens its own room only; for the room "other" it is refused like a forged one.
    EXPECT_EQ(internal.Get("/acs/api/started/other", { { "Cookie", "jwt=" + jwt } })->status, 401);
    // Each edge has its own form of the path.
    EXPECT_EQ(internal.Get("/api/started/" + room, { { "Cookie", "jwt=" + jwt } })->status, 404);
    EXPECT_EQ(external->Get("/acs/api/started/" + room, { { "Cookie", "jwt=" + jwt } })->status, 404);
}

TEST_F(EmulatorTest, BoardPageAndUploadTakeOnlyAnAdmittedToken)
{
    const std::string room = "8202";
    std::string jwt = emu.state().whiteboardToken(room);
    httplib::Client internal("127.0.0.1", emu.whiteboardPort());
    auto external = clientFor(emu);

    // The page takes its token from the query, the upload from the cookie.
    auto page = internal.Get("/acs/index.html?jwt=" + jwt);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("callbackObj"), std::string::npos);
    EXPECT_EQ(external->Get("/acs/index.html?jwt=" + jwt)->status, 200);
    EXPECT_EQ(internal.Get("/acs/index.html?jwt=forged")->status, 401);
    EXPECT_EQ(internal.Get("/acs/index.html")->status, 401);

    // These are the opening bytes of a JPEG file. The text upload below has the same file name and
    // content type but gets a 400, so the content decides.
    const std::string jpeg = "\xFF\xD8\xFF\xE0 picture";
    httplib::MultipartFormDataItems form { { "file", jpeg, "background.jpg", "image/jpeg" } };
    EXPECT_EQ(internal.Post("/acs/upload", { { "Cookie", "jwt=" + jwt } }, form)->status, 200);
    EXPECT_EQ(emu.state().whiteboardBackground(room), jpeg);
    EXPECT_EQ(external->Post("/acs/upload", { { "Cookie", "jwt=" + jwt } }, form)->status, 200);
    EXPECT_EQ(internal.Post("/acs/upload", { { "Cookie", "jwt=forged" } }, form)->status, 401);
    httplib::MultipartFormDataItems text { { "file", "not a picture", "background.jpg", "image/jpeg" } };
    EXPECT_EQ(internal.Post("/acs/upload", { { "Cookie", "jwt=" + jwt } }, text)->status, 400);
}

// The page is static to the server: the views are told apart by the URL fragment, which a browser
// doesn't send. The test can thus only look for the strings each view needs.
TEST_F(EmulatorTest, ConferenceControlPageIsServedOverHttpsOnly)
{
    auto page = clientFor(emu)->Get("/mobile/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    // One page for the three views its fragment names, each with the messages it sends.
    for (const char* part : { "isShowCloseIcon$true", "\"conferences\"", "\"contact\"", "joinConf$", "shareWechat$",
             "isShowNav$true", "tokenExpired" })
        EXPECT_NE(page->body.find(part), std::string::npos) << part;
    httplib::Client edge("127.0.0.1", emu.whiteboardPort());
    EXPECT_EQ(edge.Get("/mobile/")->status, 404);
}

TEST(EmulatorSeed, DefaultSeedHasAccountsAndABadSeedIsRefused)
{
    // Not started: the constructor loads the seed, so the state can be read without any listener.
    Emulator seeded;
    EXPECT_TRUE(seeded.state().findAccount("wangfang"));
    EXPECT_TRUE(seeded.state().findAccount("lena.berg"));

    emulator::Options options;
    options.seed = false;
    EXPECT_FALSE(Emulator(options).state().findAccount("wangfang"));

    // The default seed: accounts in every sign-in state, a directory, contacts, groups, meetings.
    State& state = seeded.state();
    EXPECT_TRUE(state.findAccount("zhangwei")->passwordChangeRequired);
    EXPECT_EQ(state.findAccount("liuyang")->status, emulator::AccountStatus::Disabled);
    EXPECT_EQ(state.findAccount("olaf.kern")->status, emulator::AccountStatus::Expired);
    // The callback reads the data inside locked() and returns just a count, so no reference to the
    // data leaves the call.
    EXPECT_GE(state.locked([](const State::Data& d) { return d.users.size(); }), 130u);
    EXPECT_EQ(state.contactsOf(1001).size(), 14u);
    EXPECT_EQ(state.groupsOf(1001).size(), 3u);
    EXPECT_EQ(state.locked([](const State::Data& d) { return d.meetings.size(); }), 10u);
    EXPECT_TRUE(state.terminalProfile(1001).has_value());
    // A bad document adds nothing, even what came before its fault.
    options.seed = true;
    // User 3001 is well formed and comes before the faulty contact, which has no userId. If
    // entries were added as they are read, 3001 would remain after the exception; the lookup below
    // shows that it doesn't.
    options.seedData = json::parse(R"({"users":[{"id":3001,"name":"kept?"}],"contacts":[{"owner":1}]})");
    EXPECT_THROW(Emulator { options }, std::invalid_argument);
    EXPECT_THROW(seeded.state().seed(options.seedData), std::invalid_argument);
    EXPECT_FALSE(seeded.state().user(3001));

    // The faults cover wrong JSON types, missing fields, a repeated id, references that don't hold
    // and an unknown status word. Each must surface as invalid_argument from the constructor.
    for (const char* bad : { R"({"accounts":{}})", R"({"accounts":[{"account":"x"}]})",
             R"({"accounts":[{"id":1,"account":"a"},{"id":1,"account":"b"}]})", R"({"users":[{"id":"7"}]})",
             R"({"contacts":[{"owner":424242,"userId":1001}]})", R"({"contacts":[{"owner":1001,"userId":424242}]})",
             R"({"groups":[{"owner":1001,"name":"g","contacts":[5015]}]})",
             R"({"meetings":[{"name":"m","applicant":1001,"startTime":0,"duration":1,"contacts":[5015]}]})",
             R"({"meetings":[{"name":"m","applicant":1001,"startTime":"soon","duration":1}]})",
             R"({"accounts":[{"id":9,"account":"a","status":"asleep"}]})" }) {
        options.seed = true;
        options.seedData = json::parse(bad);
        EXPECT_THROW(Emulator { options }, std::invalid_argument) << bad;
    }
}

#ifdef FENWA_SERVER_PROGRAM
TEST(EmulatorProgram, PrintsItsPortsAndCAFileThenServesUntilTerminated)
{
    // The program reports its ports on standard output, so that is turned into a pipe: the child
    // writes to out[1], the test reads from out[0].
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The list must end in a null pointer. posix_spawn takes pointers to non-const characters but
    // doesn't change them, hence the cast.
    const char* argv[] = { FENWA_SERVER_PROGRAM, "--whiteboard-port", "0", nullptr };
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, FENWA_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, a child that dies early gives end of file at
    // once; otherwise the loop below would sit out its timeout.
    close(out[1]);

    std::string line;
    // Reading byte by byte stops right at the line break. The 30 seconds apply to each byte, and a
    // timeout, end of file or error ends the loop with whatever has arrived.
    pollfd ready { out[0], POLLIN, 0 };
    char c = 0;
    while (line.find('\n') == std::string::npos && poll(&ready, 1, 30000) == 1 && read(out[0], &c, 1) == 1)
        line.push_back(c);
    close(out[0]);

    // The line holds key=value fields parted by tabs. For "port=5\tsip_port=6" the first tab is at
    // 6, giving "port" and "5"; the search goes on at 7, finds no further tab and takes the rest.
    // Splitting at the first "=" lets a value contain more of them.
    std::map<std::string, std::string> fields;
    size_t start = 0;
    std::string text = line.substr(0, line.find('\n'));
    while (start < text.size()) {
        size_t end = text.find('\t', start);
        std::string field = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        fields[field.substr(0, field.find('='))] = field.substr(field.find('=') + 1);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    // Checked before use, because fields[...] would create an empty entry for a missing key and
    // std::stoi throws on an empty string.
    ASSERT_TRUE(
        fields.count("port") && fields.count("whiteboard_port") && fields.count("sip_port") && fields.count("ca_file"))
        << line;

    httplib::SSLClient client("127.0.0.1", std::stoi(fields["port"]));
    client.set_ca_cert_path(fields["ca_file"].c_str());
    client.enable_server_certificate_verification(true);
    auto reply = client.Get("/api/rest/v2.0/acsToken");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 401);
    // The default seed is loaded: an account signs in.
    json credentials = { { "account", "wangfang" }, { "password", emulator::test::Rest::sha1Hex("Fenwa#2024") } };
    auto login = client.Put("/api/rest/v2.0/login", credentials.dump(), "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_FALSE(json::parse(login->body).value("token", "").empty());
    EXPECT_GT(std::stoi(fields["sip_port"]), 0);
    httplib::Client edge("127.0.0.1", std::stoi(fields["whiteboard_port"]));
    EXPECT_EQ(edge.Get("/acs/api/started/1")->status, 401);

    // An exit status of 0 shows that the program handled the signal and returned normally; if
    // SIGTERM had killed it, WIFEXITED would be false.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(fields["ca_file"])); // its temporary folder is gone
}
#endif

} // namespace
