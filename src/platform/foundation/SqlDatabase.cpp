/*
 * Holds one SQLite connection and the helpers that decide whether a database file is damaged and
 * delete it with its side files. The constructor only records the open's result, so callers test
 * ok() before they use the connection.
 */
#include "platform/foundation/SqlDatabase.h"

#include "platform/foundation/SqlStatement.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <cstring>

namespace foundation {

SqlDatabase::SqlDatabase(std::filesystem::path path, int flags)
    : path_(std::move(path))
{
    rc_ = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
}

SqlDatabase::~SqlDatabase()
{
    // Runs after a failed open too, because SQLite usually hands out a handle even then; null is
    // accepted.
    sqlite3_close_v2(db_);
}

int SqlDatabase::exec(const std::string& sql)
{
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

const char* SqlDatabase::errorText() const
{
    return db_ ? sqlite3_errmsg(db_) : "out of memory";
}

void SqlDatabase::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(db_, milliseconds);
}

bool isSqliteDamage(int rc)
{
    // The low byte is the primary code: the extended code 267 gives 11, SQLITE_CORRUPT.
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

bool sqlitePassesQuickCheck(sqlite3* db)
{
    SqlStatement check(db, "PRAGMA quick_check");
    if (!check.ok())
        return !isSqliteDamage(check.rc());
    const int rc = check.step();
    if (rc == SQLITE_ROW)
        return check.columnText(0) == "ok";
    return !isSqliteDamage(rc);
}

bool removeSqliteFile(const std::filesystem::path& path)
{
    bool ok = true;
    for (const char* suffix : { "", "-journal", "-wal", "-shm" }) {
        const std::filesystem::path file = path.string() + suffix;
        std::error_code ec;
        // Removing a missing file is no error, so absent journals leave the result true.
        std::filesystem::remove(file, ec);
        if (ec) {
            spdlog::error("files: cannot remove {}: {}", file.string(), ec.message());
            ok = false;
        }
    }
    return ok;
}

} // namespace foundation
