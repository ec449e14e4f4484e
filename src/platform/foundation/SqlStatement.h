#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace foundation {

// A prepared SQLite statement that finalizes itself. Values are bound, never written into
// the statement text. The bind calls answer SQLite's code; a failing one is also kept as
// rc(). Column readers read the current row.
class SqlStatement {
public:
    // Text of only blanks or comments prepares to no statement: not ok(), SQLITE_MISUSE.
    SqlStatement(sqlite3* db, std::string_view sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool ok() const { return statement_ != nullptr && rc_ == 0; }
    // The code of the preparation, or of the last bind that failed.
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return statement_; }

    int parameterCount() const;
    int bind(int index, std::string_view text);
    int bind(int index, int64_t value);
    int bind(int index, int value) { return bind(index, int64_t(value)); }
    int bind(int index, double value);
    int bindBlob(int index, std::string_view bytes);
    int bindNull(int index);

    // SQLITE_ROW, SQLITE_DONE or the error.
    int step();
    // Ready to run again with new values.
    void reset();

    int columnCount() const;
    const char* columnName(int column) const;
    const char* columnDeclType(int column) const; // null for an expression
    int columnType(int column) const;
    int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    // The value as text (a number in its decimal form); NULL reads as empty.
    std::string columnText(int column) const;
    // The same without a copy, valid until the next step or reset.
    std::string_view columnTextView(int column) const;
    // The value's bytes as stored, embedded zeros included; NULL reads as empty.
    std::string columnBlob(int column) const;

private:
    int keep(int rc);

    sqlite3_stmt* statement_ = nullptr;
    int rc_ = 0;
};

} // namespace foundation
