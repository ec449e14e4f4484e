/*
 * Checks where Sandbox puts its folders, which permissions they get, and how FileManager answers
 * for missing, empty, failed and interrupted operations. The tests work on real files under the
 * fixture's sandboxRoot and read modes back with stat. Sandbox::setUp may be called again within a
 * test, either to move the root or to repair a folder's mode, and the path getters follow the
 * latest call.
 */
#include "support/SandboxFixture.h"

#include <sys/stat.h>

#include <cstdlib>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

class SandboxTest : public fenwa::test::SandboxFixture { };

// Returns the permission, set-id and sticky bits without the file type. A failed stat is recorded
// as a test failure, and the zeroed struct then gives 0.
unsigned modeOf(const fs::path& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(SandboxTest, EveryStoreLivesUnderTheChosenRootWithThePrivateKeychainFolderOutsideDocuments)
{
    const fs::path root = Sandbox::root();
    EXPECT_EQ(root, fs::absolute(sandboxRoot).lexically_normal());
    EXPECT_EQ(Sandbox::documents(), root / "Documents");
    EXPECT_EQ(Sandbox::library(), root / "Library");
    EXPECT_EQ(Sandbox::caches(), root / "Library" / "Caches");
    EXPECT_EQ(Sandbox::preferences(), root / "Library" / "Preferences");
    EXPECT_EQ(Sandbox::temporary(), root / "tmp");
    for (const auto& folder : { Sandbox::documents(), Sandbox::caches(), Sandbox::preferences(), Sandbox::temporary() })
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(modeOf(Sandbox::keychainFolder()), 0700u);
    // The keychain path must not contain the Documents path, which rules out a place anywhere
    // beneath it.
    EXPECT_EQ(Sandbox::keychainFolder().string().find(Sandbox::documents().string()), std::string::npos);
}

TEST_F(SandboxTest, RootComesFromTheEnvironmentWhenNotGiven)
{
    const fs::path other = sandboxRoot / "from-env";
    ::setenv("FENWA_SANDBOX", other.c_str(), 1);
    // Without an argument the root is read from FENWA_SANDBOX during this call, so the variable
    // can be unset straight after.
    Sandbox::setUp();
    ::unsetenv("FENWA_SANDBOX");
    EXPECT_EQ(Sandbox::root(), other);
    EXPECT_TRUE(fs::is_directory(other / "Documents"));
}

TEST_F(SandboxTest, ALooseKeychainFolderIsMadePrivateAgain)
{
    ASSERT_EQ(::chmod(Sandbox::keychainFolder().c_str(), 0755), 0);
    // setUp on an existing tree must correct the mode, not only set it when it creates the folder.
    Sandbox::setUp(sandboxRoot);
    EXPECT_EQ(modeOf(Sandbox::keychainFolder()), 0700u);
}

TEST_F(SandboxTest, FileOperationsAnswerPlainlyForMissingAndEmptyPaths)
{
    const fs::path docs = Sandbox::documents();
    EXPECT_FALSE(FileManager::exists(""));
    // Removing what is not there counts as success, for an empty path as for a missing file.
    EXPECT_TRUE(FileManager::remove(""));
    EXPECT_FALSE(FileManager::exists(docs / "none"));
    // A size of 0 does not tell a missing file from an empty one; exists() or read() does.
    EXPECT_EQ(FileManager::size(docs / "none"), 0u);
    EXPECT_FALSE(FileManager::read(docs / "none"));
    EXPECT_TRUE(FileManager::remove(docs / "none"));
    EXPECT_FALSE(FileManager::copy(docs / "none", docs / "copy"));

    ASSERT_TRUE(FileManager::makeFolder(docs / "Log" / "old"));
    // The explicit length keeps the NUL byte inside the string; without it the text would end
    // after "ab".
    ASSERT_TRUE(FileManager::writeAtomically(docs / "Log" / "a.log", std::string("ab\0cd", 5)));
    EXPECT_EQ(FileManager::size(docs / "Log" / "a.log"), 5u);
    ASSERT_TRUE(FileManager::copy(docs / "Log" / "a.log", docs / "Log" / "b.log"));
    EXPECT_EQ(FileManager::read(docs / "Log" / "b.log"), std::string("ab\0cd", 5));
    ASSERT_TRUE(FileManager::writeAtomically(docs / "Log" / "b.log", "new"));
    ASSERT_TRUE(FileManager::copy(docs / "Log" / "a.log", docs / "Log" / "b.log")); // replaces
    EXPECT_EQ(FileManager::size(docs / "Log" / "b.log"), 5u);

    // The folder still holds a subfolder and two files, so remove must work recursively.
    EXPECT_TRUE(FileManager::remove(docs / "Log"));
    EXPECT_FALSE(FileManager::exists(docs / "Log"));
}

TEST_F(SandboxTest, AtomicWriteInterruptedBeforeTheRenameKeepsTheOldContent)
{
    const fs::path file = Sandbox::documents() / "state.json";
    ASSERT_TRUE(FileManager::writeAtomically(file, "old"));
    EXPECT_EQ(modeOf(file), 0600u);

    // Makes the write fail after the new content is prepared but before it replaces the target, as
    // a crash would. The switch is static and must be turned off again.
    FileManager::setStopBeforeRenameForTesting(true);
    EXPECT_FALSE(FileManager::writeAtomically(file, "new content"));
    FileManager::setStopBeforeRenameForTesting(false);
    EXPECT_EQ(FileManager::read(file), "old");

    // Whatever the interrupted attempt left behind must not block the next write.
    ASSERT_TRUE(FileManager::writeAtomically(file, "newer"));
    EXPECT_EQ(FileManager::read(file), "newer");
}

TEST_F(SandboxTest, AtomicWriteIntoAMissingFolderFailsAndLeavesNothing)
{
    // The parent folder is not created on demand; callers make it first.
    EXPECT_FALSE(FileManager::writeAtomically(Sandbox::documents() / "missing" / "x", "data"));
    EXPECT_FALSE(FileManager::exists(Sandbox::documents() / "missing"));
}

TEST_F(SandboxTest, KeepAsideCopiesADamagedFileWithoutTouchingIt)
{
    const fs::path file = Sandbox::documents() / "bad.plist";
    ASSERT_TRUE(FileManager::writeAtomically(file, "garbage"));
    auto first = FileManager::keepAside(file);
    auto second = FileManager::keepAside(file);
    ASSERT_TRUE(first && second);
    // Two copies taken in quick succession need different names, or the second would overwrite the
    // first.
    EXPECT_NE(*first, *second);
    EXPECT_NE(first->filename().string().find("bad.plist.corrupt-"), std::string::npos);
    EXPECT_EQ(FileManager::read(*first), "garbage");
    EXPECT_EQ(FileManager::read(file), "garbage");
}

} // namespace
