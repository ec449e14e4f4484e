/*
 * Checks that the account password store keeps one keychain item for each valid account id,
 * replaces it on a new store and leaves no copy in other files. The tests run in a sandbox and
 * compare what load returns with what the keychain itself holds for the service.
 */
#include "support/SandboxFixture.h"

#include "components/AccountPassword.h"
#include "platform/foundation/Keychain.h"

#include <fstream>
#include <sstream>

namespace {

using AccountPasswordTest = fenwa::test::SandboxFixture;

// Counts the items of the service whatever their account, so a replaced password shows as an
// unchanged count.
size_t itemCount()
{
    std::vector<foundation::KeychainItem> items;
    foundation::Keychain::shared().itemsForService(AccountPassword::kService, items);
    return items.size();
}

TEST_F(AccountPasswordTest, EachAccountKeepsOneItemThatEachSignInReplaces)
{
    EXPECT_EQ(AccountPassword::load(1001), std::nullopt);

    EXPECT_TRUE(AccountPassword::store(1001, "Fenwa#2024"));
    EXPECT_TRUE(AccountPassword::store(1002, "other-pass"));
    EXPECT_TRUE(AccountPassword::store(1001, "New#Pass9"));
    EXPECT_EQ(itemCount(), 2u);
    EXPECT_EQ(AccountPassword::load(1001), "New#Pass9");
    EXPECT_EQ(AccountPassword::load(1002), "other-pass");

    EXPECT_TRUE(AccountPassword::remove(1001));
    EXPECT_EQ(AccountPassword::load(1001), std::nullopt);
    EXPECT_EQ(AccountPassword::load(1002), "other-pass");
    EXPECT_TRUE(AccountPassword::remove(1001)); // nothing left to remove is no failure
}

TEST_F(AccountPasswordTest, AnIdThatNamesNoAccountKeepsNothing)
{
    // Zero is the boundary: ids have to be positive, and a refused store must leave no item
    // behind.
    for (int64_t id : { int64_t(0), int64_t(-7) }) {
        EXPECT_FALSE(AccountPassword::store(id, "Fenwa#2024")) << id;
        EXPECT_EQ(AccountPassword::load(id), std::nullopt) << id;
    }
    EXPECT_EQ(itemCount(), 0u);
}

TEST_F(AccountPasswordTest, ThePasswordLivesOnlyInTheKeychainFile)
{
    ASSERT_TRUE(AccountPassword::store(1001, "Fenwa#2024"));
    // Walks the whole sandbox and skips just the keychain's own file. Binary mode keeps the bytes
    // as they are on disk.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandboxRoot)) {
        if (!entry.is_regular_file() || entry.path() == foundation::Keychain::shared().filePath())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_EQ(content.str().find("Fenwa#2024"), std::string::npos) << entry.path();
    }
}

} // namespace
