#include "platform/foundation/SqlDatabase.h"

#include <sqlite3.h>

namespace foundation {

SqlDatabase::SqlDatabase(std::filesystem::path path, int flags)
    : path_(std::move(path))
{
    rc_ = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
}

SqlDatabase::~SqlDatabase()
{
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

} // namespace foundation
