/*
 * Runs the built application as a separate process against a local emulator, and is compiled only
 * when FENWA_PROGRAM is defined. A test writes a walk script into a scratch folder, starts the
 * program on it, and judges the run from outside: by exit status, output, the pictures written and
 * the board state the server holds.
 */
#include "support/EmulatorFixture.h"

#include "app/AppOptions.h"
#include "app/ProgramRun.h"

#include <cstdint>
#include <fstream>

namespace fs = std::filesystem;

#ifdef FENWA_PROGRAM
namespace {

using fenwa::test::Outcome;

// The width and height a PNG file's header gives; 0 x 0 when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Just enough of the file: 8 bytes of signature, 4 of chunk length and 4 of chunk type put the
    // width at 16 and the height at 20.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A missing or shorter file leaves the stream in a failed state and also gives 0 x 0.
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return {0, 0};
    // PNG stores numbers with the highest byte first: 00 00 02 EE is 2 * 256 + 238 = 750.
    auto word = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8
            | uint32_t(header[at + 3]);
    };
    return {word(16), word(20)};
}

class ApplicationProgramTest : public fenwa::test::EmulatorFixture {
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        // With an empty path the files below would land in the working directory.
        ASSERT_FALSE(folder.path().empty());
    }
    emulator::Options emulatorOptions() override
    {
        emulator::Options options;
        // The same secret that the board test hands to the program, so that its control requests
        // are accepted.
        options.controlSecret = kControlSecret;
        return options;
    }
    static constexpr const char* kControlSecret = "run-secret-0123456789abcdef";
    Outcome runScript(const std::string& script, std::vector<std::string> more = {})
    {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the program starts. A later run in the same test overwrites it.
        std::ofstream(scratch / "walk.txt") << script;
        std::vector<std::string> args = {"--server", server->address(), "--ca", server->caFile(), "--sandbox",
            (scratch / "sandbox").string(), "--script", (scratch / "walk.txt").string(), "--out",
            (scratch / "pictures").string()};
        args.insert(args.end(), more.begin(), more.end());
        return fenwa::test::runProgram(FENWA_PROGRAM, args, scratch);
    }

    fenwa::test::ScratchFolder folder { "fenwa-app-test" };
    // Refers into the folder, so it must stay declared after it: members are initialised in order
    // of declaration.
    const fs::path& scratch = folder.path();
};

TEST_F(ApplicationProgramTest, AScriptWritesThePicturesOfTheScreensItWalks)
{
    Outcome run = runScript("# the first screen\nwait 1.5\nsnapshot first\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pngSize(scratch / "pictures" / "first.png"), (std::pair<uint32_t, uint32_t>{750, 1334}));
    EXPECT_NE(run.out.find("Pictures in "), std::string::npos);

    Outcome pad = runScript("snapshot pad\n", {"--device", "pad"});
    ASSERT_EQ(pad.status, 0) << pad.err;
    EXPECT_EQ(pngSize(scratch / "pictures" / "pad.png"), (std::pair<uint32_t, uint32_t>{1536, 2048}));
}

TEST_F(ApplicationProgramTest, AFailingLineStopsTheWalkWithItsNumberAndStatusOne)
{
    Outcome run = runScript("wait 0.1\n\ntap \"No such button\"\nsnapshot never\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("walk.txt line 3: nothing shows \"No such button\""), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(scratch / "pictures" / "never.png"));
}

TEST_F(ApplicationProgramTest, AWalksBoardLineStartsTheBoardOfTheServerItRunsAgainst)
{
    const fs::path secret = scratch / "control-secret";
    // The line break at the end is not part of the secret, and the runs below succeed with it
    // there.
    std::ofstream(secret) << kControlSecret << "\n";
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const std::string jwt = server->state().whiteboardToken("8001");
    Outcome run = runScript("engine incoming 8001\nengine content 3 on\n", {"--control-secret", secret.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Compared as an optional, so a server that knows of no such board fails the check too.
    EXPECT_EQ(server->state().whiteboardStarted("8001", jwt), std::optional<bool>(true));
    run = runScript("engine incoming 8001\nengine content 3 off\n", {"--control-secret", secret.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(server->state().whiteboardStarted("8001", jwt), std::optional<bool>(false));

    // Without the secret the line still plays the engine's side alone.
    run = runScript("engine incoming 8001\nengine content 3 on\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The run before left the board off, so it would be on now if this line had reached the
    // server. Status 0 shows that the walk itself still passed.
    EXPECT_EQ(server->state().whiteboardStarted("8001", jwt), std::optional<bool>(false));
}

TEST_F(ApplicationProgramTest, BadArgumentsAreRefusedWithStatusTwo)
{
    // Covers an unknown value, an address with a path, files that do not exist, an option lacking
    // its value and an unknown option. The secret file is tried with and without a server address.
    const std::vector<std::vector<std::string>> cases = {
        {"--device", "tv"},
        {"--server", "https://host/path"},
        {"--ca", "/no/such/file.pem"},
        {"--sandbox"},
        {"--fly"},
        {"--control-secret", "/no/such/secret"},
        {"--server", "127.0.0.1:4443", "--control-secret", "/no/such/secret"},
    };
    for (const auto& args : cases) {
        Outcome run = fenwa::test::runProgram(FENWA_PROGRAM, args, scratch);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.err.rfind("fenwa: ", 0), 0u) << run.err;
    }
}

} // namespace
#endif
