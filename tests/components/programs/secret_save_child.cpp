// Child of the kill-during-save test: saves the signed-in account's record and a meeting's
// invitees, each in one transaction as the client's saves do, with every secret marked by
// the run's tag. With a statement number, it kills itself as that SQLite statement (of any
// connection: both databases and the keychain) begins. It prints how many statements it ran.
#include "components/ConfUser.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "platform/foundation/Sandbox.h"

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

long gStatements = 0;
long gKillAt = 0;

int countStatement(unsigned, void*, void*, void*)
{
    if (++gStatements == gKillAt)
        std::raise(SIGKILL);
    return 0;
}

int traceConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatement, nullptr);
    return SQLITE_OK;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    foundation::Sandbox::setUp(argv[1]);
    const std::string tag = argv[2];
    const int invitees = std::atoi(argv[3]);
    gKillAt = std::atol(argv[4]);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));

    DBManager db;
    LoginInfo account;
    account.setAccountId(57);
    account.setIsLogined(true);
    account.setAccount("account-" + tag);
    account.setToken("token-" + tag);
    account.setPassword("password-" + tag);
    {
        DBManager::Transaction transaction(db, LoginInfo::modelClass());
        if (!(db.cleanTableData<LoginInfo>() && db.saveData(account) && transaction.commit()))
            return 3;
    }

    std::vector<std::shared_ptr<ConfUser>> users;
    for (int i = 1; i <= invitees; ++i) {
        auto user = std::make_shared<ConfUser>();
        user->setConfId(9);
        user->setUserId(i);
        user->setName(tag + '-' + std::to_string(i));
        user->setPassword("password-" + tag + '-' + std::to_string(i));
        user->setSipPassword("sip-" + tag + '-' + std::to_string(i));
        users.push_back(std::move(user));
    }
    {
        DBManager::Transaction transaction(db, ConfUser::modelClass());
        if (!(db.cleanTableData<ConfUser>("where confId=?", { 9 }) && db.saveData(users) && transaction.commit()))
            return 4;
    }
    std::printf("%ld\n", gStatements);
    return 0;
}
