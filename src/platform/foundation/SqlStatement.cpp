/*
 * Wraps one prepared statement from preparation to finalization. The usual order is prepare, check
 * ok(), bind, step, read the columns while step() answers SQLITE_ROW, then reset() for another
 * run. Failures of preparation and binding stay in rc_, while step() hands its code to the caller
 * alone.
 */
#include "platform/foundation/SqlStatement.h"

#include <sqlite3.h>

namespace foundation {

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql)
{
    // The length is passed, so the view needs no terminating zero. The null tail means that text
    // after the first statement is ignored without notice.
    rc_ = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &statement_, nullptr);
    if (rc_ != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    } else if (!statement_) {
        rc_ = SQLITE_MISUSE;
    }
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(statement_);
}

// A success never clears rc_, so after one failed bind ok() stays false, even across reset(), and
// a caller may bind several values and check once.
int SqlStatement::keep(int rc)
{
    if (rc != SQLITE_OK)
        rc_ = rc;
    return rc;
}

int SqlStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(statement_);
}

int SqlStatement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the view may die before
    // step(). Indexes start at 1.
    return keep(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

int SqlStatement::bind(int index, int64_t value)
{
    return keep(sqlite3_bind_int64(statement_, index, value));
}

int SqlStatement::bind(int index, double value)
{
    return keep(sqlite3_bind_double(statement_, index, value));
}

int SqlStatement::bindBlob(int index, std::string_view bytes)
{
    return keep(sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

int SqlStatement::bindNull(int index)
{
    return keep(sqlite3_bind_null(statement_, index));
}

int SqlStatement::step()
{
    return sqlite3_step(statement_);
}

void SqlStatement::reset()
{
    // sqlite3_reset keeps the bound values; clearing them turns each parameter into NULL, so no
    // value leaks into the next run.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

int SqlStatement::columnCount() const
{
    return sqlite3_column_count(statement_);
}

const char* SqlStatement::columnName(int column) const
{
    return sqlite3_column_name(statement_, column);
}

const char* SqlStatement::columnDeclType(int column) const
{
    return sqlite3_column_decltype(statement_, column);
}

int SqlStatement::columnType(int column) const
{
    return sqlite3_column_type(statement_, column);
}

int64_t SqlStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double SqlStatement::columnDouble(int column) const
{
    return sqlite3_column_double(statement_, column);
}

std::string SqlStatement::columnText(int column) const
{
    return std::string(columnTextView(column));
}

std::string_view SqlStatement::columnTextView(int column) const
{
    // The text is fetched before its size: the fetch may convert the value, and the size then
    // counts the converted UTF-8 bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(statement_, column))) : std::string_view();
}

std::string SqlStatement::columnBlob(int column) const
{
    const void* bytes = sqlite3_column_blob(statement_, column);
    // SQLite answers null for a blob of zero length as well, so it reads the same as NULL here.
    return bytes ? std::string(static_cast<const char*>(bytes), size_t(sqlite3_column_bytes(statement_, column)))
                 : std::string();
}

} // namespace foundation
