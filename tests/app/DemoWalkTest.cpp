// The application program walked from start to end by the demo walks in scripts/walks/,
// headless against the emulator of each server kind; afterwards no secret of the account
// stands anywhere but in the keychain.
#include "support/EmulatorFixture.h"

#include "app/ProgramRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

#if defined(FENWA_PROGRAM) && defined(FENWA_WALKS_DIR)
namespace {

using fenwa::test::Outcome;

constexpr const char* kPassword = "Fenwa#2024";
constexpr const char* kControlSecret = "walk-control-secret-0123456789";

// The pictures a walk file asks for, by the names of its snapshot lines.
std::vector<std::string> snapshotNames(const fs::path& walk)
{
    std::vector<std::string> names;
    std::ifstream in(walk);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("snapshot ", 0) == 0)
            names.push_back(line.substr(9));
    return names;
}

class DemoWalkTest : public fenwa::test::EmulatorFixture {
protected:
    // The walks' board lines reach the emulator through its control route, as with scripts/run.
    emulator::Options emulatorOptions() override
    {
        emulator::Options options;
        options.controlSecret = kControlSecret;
        return options;
    }
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        ASSERT_FALSE(folder.path().empty());
        std::ofstream(scratch / "control-secret") << kControlSecret << "\n";
        fs::permissions(scratch / "control-secret", fs::perms::owner_read | fs::perms::owner_write);
    }

    // One launch of the application on the test's sandbox, walking the named file. The
    // texts the walks wait for are the English ones; the waits inside them are generous, and
    // the whole launch may take minutes on a loaded machine under the sanitizers.
    Outcome walk(const std::string& file)
    {
        const fs::path script = fs::path(FENWA_WALKS_DIR) / file;
        std::vector<std::string> args = {"--server", server->address(), "--ca", server->caFile(), "--sandbox",
            (scratch / "sandbox").string(), "--script", script.string(), "--out", (scratch / "pictures").string(), "--control-secret",
            (scratch / "control-secret").string()};
        fs::create_directories(scratch / file);
        // Under ThreadSanitizer the lock-order detector's table of 64 held locks overflows in
        // the font library's nested weak references over a walk this long, which aborts the
        // program inside the sanitizer; the races themselves are still reported.
        const char* tsan = std::getenv("TSAN_OPTIONS");
        const std::string tsanOptions
            = "TSAN_OPTIONS=" + std::string(tsan ? tsan : "") + " detect_deadlocks=0";
        Outcome run = fenwa::test::runProgram(FENWA_PROGRAM, args, scratch / file, std::chrono::seconds(600),
            {"LC_ALL=C.UTF-8", "LANGUAGE=", "LANG=C.UTF-8", tsanOptions});
        EXPECT_EQ(run.status, 0) << file << " stopped:\n" << run.err;
        for (const auto& name : snapshotNames(script))
            EXPECT_TRUE(fs::is_regular_file(scratch / "pictures" / (name + ".png"))) << name;
        logs += run.out + run.err;
        return run;
    }

    // The account's password in the forms it travelled in, its session tokens and the
    // whiteboard tokens the server handed out.
    std::set<std::string> secrets()
    {
        std::set<std::string> out = {kPassword, emulator::State::passwordDigest(kPassword)};
        for (const auto& request : server->requests()) {
            if (auto token = request.queryValue("token"); !token.empty())
                out.insert(token);
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            if (body.is_object())
                for (const char* key : {"password", "token"})
                    if (body.contains(key) && body[key].is_string() && !body[key].get<std::string>().empty())
                        out.insert(body[key].get<std::string>());
        }
        server->state().locked([&](emulator::State::Data& data) {
            for (const auto& [token, account] : data.tokens)
                out.insert(token);
            for (const auto& [room, board] : data.whiteboards)
                if (!board.jwt.empty())
                    out.insert(board.jwt);
        });
        return out;
    }

    // Every file of the sandbox but the keychain's, and every line the program printed.
    void expectNoSecretOutsideTheKeychain()
    {
        const auto all = secrets();
        ASSERT_GT(all.size(), 2u) << "the walk sent no token";
        const fs::path sandbox = scratch / "sandbox";
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(sandbox)) {
            if (!entry.is_regular_file())
                continue;
            const auto relative = fs::relative(entry.path(), sandbox);
            if (*relative.begin() == "Keychain")
                continue;
            ++files;
            const std::string bytes = fenwa::test::fileText(entry.path());
            for (const auto& secret : all)
                EXPECT_EQ(bytes.find(secret), std::string::npos) << relative.string() << " holds a secret";
        }
        EXPECT_GT(files, 3u);
        for (const auto& secret : all)
            EXPECT_EQ(logs.find(secret), std::string::npos) << "a printed line holds a secret";
    }

    fenwa::test::ScratchFolder folder { "fenwa-walk-test" };
    const fs::path& scratch = folder.path();
    std::string logs;
};

TEST_F(DemoWalkTest, TheWholeApplicationIsWalkedAndItsSecretsStayInTheKeychain)
{
    walk("demo.walk");
    if (HasFailure())
        return;
    walk("demo-relaunch.walk");

    // What the walk did reached the server: the meeting with its two invitees.
    bool scheduled = server->state().locked([](emulator::State::Data& data) {
        return std::any_of(data.meetings.begin(), data.meetings.end(), [](const auto& entry) {
            const auto& m = entry.second;
            return m.name == "王芳's meeting review" && m.contacts.size() == 2 && !m.deleted;
        });
    });
    EXPECT_TRUE(scheduled);
    expectNoSecretOutsideTheKeychain();
}

class KsvWalkTest : public DemoWalkTest {
protected:
    emulator::Options emulatorOptions() override
    {
        emulator::Options options = DemoWalkTest::emulatorOptions();
        options.capabilities.appServerType = "KSV";
        return options;
    }
};

TEST_F(KsvWalkTest, ConferenceControlIsOfferedInACallAndTheParticipantCountIsNot)
{
    walk("ksv.walk");
    expectNoSecretOutsideTheKeychain();
}

} // namespace
#endif
