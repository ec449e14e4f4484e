/*
 * Checks the HTTP route that starts and stops a whiteboard, and the conditions under which it
 * answers. The fixture starts an emulator with a control secret, posts to the route over verified
 * TLS, and then asks the whiteboard server's own status route whether the board is started, so
 * that a refusal is judged by its effect as well as its status code. Other tests cover an emulator
 * without a secret and, where the server program is available, its refusal of unsuitable secret
 * files.
 */
#include "server/Emulator.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using json = nlohmann::json;

// POSIX leaves it to the program to declare this variable; the spawned server inherits the
// environment through it.
extern char** environ;

namespace {

constexpr const char* kSecret = "walk-secret-0123456789";
constexpr const char* kRoom = "8001*66";

class ControlRouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        emulator::Options options;
        options.controlSecret = kSecret;
        emu = std::make_unique<emulator::Emulator>(options);
        emu->start();
        jwt = emu->state().whiteboardToken(kRoom);
    }
    std::unique_ptr<httplib::SSLClient> client() const
    {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", emu->port());
        // The client accepts the emulator's certificate through the emulator's own CA file, with
        // verification left on.
        c->set_ca_cert_path(emu->caFile().c_str());
        c->enable_server_certificate_verification(true);
        return c;
    }
    // Gives the HTTP status, or 0 when no reply came, which matches none of the expected codes. An
    // empty authorization sends no header at all, and the default room is kRoom with its asterisk
    // percent-encoded.
    static int post(httplib::SSLClient& c, const std::string& authorization, const std::string& body,
        const std::string& room = "8001%2A66")
    {
        httplib::Headers headers;
        if (!authorization.empty())
            headers.emplace("Authorization", authorization);
        auto reply = c.Post("/control/whiteboard/" + room, headers, body, "application/json");
        return reply ? reply->status : 0;
    }
    // What the client is told when it asks the whiteboard server about the room.
    bool reportedStarted()
    {
        // Uses a new connection for each question. A failed request or a status other than 200
        // also counts as not started.
        auto reply = client()->Get(std::string("/api/started/") + kRoom, { { "Cookie", "jwt=" + jwt } });
        return reply && reply->status == 200 && json::parse(reply->body).value("isstarted", false);
    }

    std::unique_ptr<emulator::Emulator> emu;
    std::string jwt;
};

TEST_F(ControlRouteTest, OnlyTheSecretsHolderStartsAndStopsABoard)
{
    auto connection = client();
    auto& c = *connection;
    const std::string bearer = std::string("Bearer ") + kSecret;
    // The first five rows have a wrong or missing credential and get 401 although their body is
    // good. The last three carry the right one and get 400 for the body: a string instead of a
    // boolean, no member, and text that is not JSON.
    const struct {
        std::string authorization;
        std::string body;
        int status;
    } refused[] = {
        { "", R"({"started":true})", 401 },
        { "Bearer ", R"({"started":true})", 401 },
        { "Bearer walk-secret-012345678", R"({"started":true})", 401 }, // one short
        { bearer + "9", R"({"started":true})", 401 },
        { std::string("Basic ") + kSecret, R"({"started":true})", 401 },
        { bearer, R"({"started":"yes"})", 400 },
        { bearer, R"({})", 400 },
        { bearer, "started", 400 },
    };
    for (const auto& r : refused) {
        EXPECT_EQ(post(c, r.authorization, r.body), r.status) << r.authorization << " " << r.body;
        // Asked after each refusal, so a request that was refused but still started the board
        // would be caught at its own row.
        EXPECT_FALSE(reportedStarted());
    }

    EXPECT_EQ(post(c, bearer, R"({"started":true})"), 200);
    EXPECT_TRUE(reportedStarted());
    EXPECT_EQ(post(c, bearer, R"({"started":false})"), 200);
    EXPECT_FALSE(reportedStarted());
    // Only on the conferencing server's own listener, never on the plain-HTTP edge.
    httplib::Client edge("127.0.0.1", emu->whiteboardPort());
    // The right credential is sent, so the 404 comes from the listener and not from a failed
    // check.
    EXPECT_EQ(edge.Post("/control/whiteboard/8001", { { "Authorization", bearer } }, R"({"started":true})",
                  "application/json")->status,
        404);
}

TEST(ControlRouteWithoutSecret, IsNotThere)
{
    emulator::Emulator emu;
    emu.start();
    httplib::SSLClient c("127.0.0.1", emu.port());
    c.set_ca_cert_path(emu.caFile().c_str());
    c.enable_server_certificate_verification(true);
    // The first value carries an empty token: with no secret set, it must not pass as equal to an
    // empty secret. The answer is 404 and not 401, as for a route that does not exist.
    for (const char* authorization : { "Bearer ", "Bearer x" }) {
        auto reply = c.Post("/control/whiteboard/8001", { { "Authorization", authorization } }, R"({"started":true})",
            "application/json");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
    }
    const std::string jwt = emu.state().whiteboardToken("8001");
    EXPECT_EQ(emu.state().whiteboardStarted("8001", jwt), std::optional<bool>(false));
}

#ifdef FENWA_SERVER_PROGRAM
// The program refuses a secret file that would not keep the secret.
TEST(ControlRouteProgram, RefusesASecretFileOthersCanReadOrTooShort)
{
    namespace fs = std::filesystem;
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string;
    // afterwards it holds the folder's name.
    std::string pattern = (fs::temp_directory_path() / "fenwa-control-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    // Each row has one fault. The first holds 16 characters but can be read by others; the second
    // is private to its owner but holds 15. The newline is not part of either count.
    const struct {
        const char* name;
        const char* text;
        fs::perms perms;
    } files[] = {
        { "shared", "0123456789abcdef\n", ownerOnly | fs::perms::others_read },
        { "short", "0123456789abcde\n", ownerOnly },
    };
    for (const auto& f : files) {
        const fs::path file = folder / f.name;
        std::ofstream(file) << f.text;
        // Set explicitly after writing, because the mode of a newly created file depends on the
        // process's umask.
        fs::permissions(file, f.perms);
        const std::string path = file.string();
        const char* argv[] = { FENWA_SERVER_PROGRAM, "--control-secret", path.c_str(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // posix_spawn returns the error number itself, so 0 means the program was started.
        ASSERT_EQ(posix_spawn(&pid, FENWA_SERVER_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(pid, &status, 0);
        // The exit code has a meaning only after a normal exit, so a program ended by a signal
        // does not pass as a refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << f.name;
    }
    fs::remove_all(folder);
}
#endif

} // namespace
