#pragma once

#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Sandbox.h"
#include "support/SandboxFixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fenwa::test {

// Direct access to a database file, to see what is really on disk.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Every row, each column as text ("NULL" for NULL).
    std::vector<std::vector<std::string>> rows(const std::string& sql)
    {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row.push_back(text ? text : "NULL");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return out;
    }
    std::string value(const std::string& sql)
    {
        auto all = rows(sql);
        return all.empty() || all[0].empty() ? std::string() : all[0][0];
    }

private:
    sqlite3* db_ = nullptr;
};

// A fresh sandbox and a manager of its own per test.
class DatabaseFixture : public SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        db = std::make_shared<DBManager>();
    }

    // What sign-in does: the LoginInfo table replaced by the new account's record.
    static bool signIn(DBManager& manager, int64_t accountId)
    {
        LoginInfo info;
        info.setAccountId(accountId);
        info.setIsLogined(true);
        info.setAccount("user" + std::to_string(accountId));
        return manager.cleanTableData<LoginInfo>() && manager.saveData(info);
    }
    bool signIn(int64_t accountId) { return signIn(*db, accountId); }

    static std::filesystem::path documents() { return foundation::Sandbox::documents(); }
    static std::filesystem::path userFile(int64_t accountId)
    {
        return documents() / ("dravik_user_8_" + std::to_string(accountId) + ".db");
    }
    static std::filesystem::path systemFile() { return documents() / "dravik_system.db"; }

    // The keychain items of one table of one file.
    static std::vector<foundation::KeychainItem> secrets(const std::string& file, const std::string& table)
    {
        std::vector<foundation::KeychainItem> items;
        foundation::Keychain::shared().itemsForService("fenwa.database/" + file + "/" + table, items);
        return items;
    }

    std::shared_ptr<DBManager> db;
};

} // namespace fenwa::test
