#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace foundation {

// One connection to an SQLite file, closed when it goes. Statements on it are
// SqlStatement objects, which must go first.
class SqlDatabase {
public:
    // flags: SQLite's open flags.
    SqlDatabase(std::filesystem::path path, int flags);
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    bool ok() const { return rc_ == 0; }
    int rc() const { return rc_; } // of the open
    sqlite3* get() const { return db_; }
    const std::filesystem::path& path() const { return path_; }

    // Runs statements that return no rows; SQLite's code.
    int exec(const std::string& sql);
    // SQLite's text for the last failure on this connection.
    const char* errorText() const;
    void setBusyTimeout(int milliseconds);

private:
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    int rc_ = 0;
};

// SQLite's answers that the file itself is damaged: "database disk image is malformed",
// "file is not a database".
bool isSqliteDamage(int rc);
// PRAGMA quick_check finds the file sound. Failures that say nothing of the file (busy,
// out of memory) count as sound; damage found on the way does not.
bool sqlitePassesQuickCheck(sqlite3* db);
// Removes a database file and its journals, so that a new one starts empty. False, logged,
// when one of them stays.
bool removeSqliteFile(const std::filesystem::path& path);

} // namespace foundation
