// Saves killed at every statement: after each kill the store reads the rows and secrets of
// one save, the one before or the killed one, never a mix, and keeps no stray secrets.
#include "DatabaseFixture.h"

#include "components/ConfUser.h"

#include "support/ChildProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

using namespace fenwa::test;
namespace fs = std::filesystem;

namespace {

class KillDuringSaveTest : public DatabaseFixture {
protected:
    struct Run {
        bool killed = false;
        long statements = -1; // printed by a child that finished
    };

    Run runChild(const std::string& tag, int invitees, long killAt)
    {
        const auto child = runChildProgram(std::string(FENWA_TEST_PROGRAMS) + "/secret_save_child",
            { sandboxRoot.string(), tag, std::to_string(invitees), std::to_string(killAt) }, false);
        Run run;
        run.killed = WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL;
        if (WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
            run.statements = std::atol(child.output.c_str());
        return run;
    }

    // The sandbox's content replaced by a copy of another folder's.
    void restore(const fs::path& from)
    {
        foundation::Keychain::shared().reset();
        for (const auto& entry : fs::directory_iterator(sandboxRoot))
            fs::remove_all(entry.path());
        fs::copy(from, sandboxRoot, fs::copy_options::recursive);
    }

    // The tag of the save whose account record the store reads ("" when it does not read
    // as one save's).
    std::string accountSave()
    {
        foundation::Keychain::shared().reset();
        DBManager manager;
        auto logins = manager.loadTableData<LoginInfo>();
        if (!logins || logins->size() != 1)
            return "";
        const auto& info = *logins->front();
        const std::string tag = info.account().substr(std::string("account-").size());
        EXPECT_EQ(info.token(), "token-" + tag);
        EXPECT_EQ(info.password(), "password-" + tag);
        EXPECT_EQ(secrets("dravik_system.db", "LoginInfo").size(), 2u) << "stray secrets";
        return info.token() == "token-" + tag && info.password() == "password-" + tag ? tag : "";
    }

    // The same for the invitees: every row of one save, each with that save's secrets.
    std::string inviteesSave()
    {
        foundation::Keychain::shared().reset();
        DBManager manager;
        auto users = manager.loadTableData<ConfUser>("where confId=?", { 9 });
        if (!users || users->empty())
            return "";
        std::set<std::string> tags;
        for (const auto& user : *users) {
            const std::string tag = user->name().substr(0, user->name().find('-'));
            const std::string n = std::to_string(user->userId());
            tags.insert(tag);
            EXPECT_EQ(user->name(), tag + '-' + n);
            EXPECT_EQ(user->password(), "password-" + tag + '-' + n);
            EXPECT_EQ(user->sipPassword(), "sip-" + tag + '-' + n);
        }
        EXPECT_EQ(secrets("dravik_user_8_57.db", "ConfUser").size(), 2 * users->size()) << "stray secrets";
        if (tags.size() != 1)
            return "";
        const std::string tag = *tags.begin();
        return users->size() == (tag == "old" ? 3u : 4u) ? tag : "";
    }
};

} // namespace

TEST_F(KillDuringSaveTest, RowsAndSecretsStayOfOneSaveWhereverTheSaveIsKilled)
{
    ASSERT_GT(runChild("old", 3, 0).statements, 0);
    const fs::path before = sandboxRoot.string() + "-before";
    fs::remove_all(before);
    fs::copy(sandboxRoot, before, fs::copy_options::recursive);

    const long statements = runChild("new", 4, 0).statements;
    ASSERT_GT(statements, 10);
    EXPECT_EQ(accountSave(), "new");
    EXPECT_EQ(inviteesSave(), "new");

    std::map<std::string, int> outcomes;
    for (long at = 1; at <= statements; ++at) {
        restore(before);
        ASSERT_TRUE(runChild("new", 4, at).killed) << "statement " << at;
        const std::string account = accountSave();
        const std::string invitees = inviteesSave();
        EXPECT_NE(account, "") << "killed at statement " << at;
        EXPECT_NE(invitees, "") << "killed at statement " << at;
        // The account is saved first.
        EXPECT_FALSE(account == "old" && invitees == "new") << "killed at statement " << at;
        ++outcomes[account + '/' + invitees];
    }
    fs::remove_all(before);
    // Kills fell before, between and after the two saves' commits.
    EXPECT_GT(outcomes["old/old"], 0);
    EXPECT_GT(outcomes["new/old"], 0);
    EXPECT_GT(outcomes["new/new"], 0);
}
