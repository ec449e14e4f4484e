/*
 * Checks the SQLite wrappers on an in-memory database: bound values come back unchanged, and
 * failures stay readable afterwards. Each test gets its own connection with a table t. Statements
 * work on the raw handle from db.get(), so they must not outlive db.
 */
#include "platform/foundation/SqlStatement.h"
#include "platform/foundation/SqlDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>

using foundation::SqlDatabase;
using foundation::SqlStatement;

namespace {

class SqlStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.ok());
        // Columns without a declared type have no affinity, so SQLite stores each value in the
        // type it was bound with.
        ASSERT_EQ(db.exec("CREATE TABLE t(a, b)"), SQLITE_OK);
    }
    SqlDatabase db { ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE };
};

TEST_F(SqlStatementTest, ValuesComeBackAsBound)
{
    // The length is explicit because of the NUL byte; 0xFF is not valid UTF-8, so this only
    // survives as raw bytes.
    const std::string blob("a\0b\xFF", 4);
    {
        SqlStatement insert(db.get(), "INSERT INTO t(a, b) VALUES(?, ?)");
        ASSERT_TRUE(insert.ok());
        EXPECT_EQ(insert.parameterCount(), 2);
        // Parameters are numbered from 1, while the result columns below are numbered from 0.
        insert.bind(1, std::string("text"));
        insert.bindBlob(2, blob);
        ASSERT_EQ(insert.step(), SQLITE_DONE);
        // SQLite refuses new bindings on a stepped statement until it is reset.
        insert.reset(); // ready for new values
        insert.bind(1, std::numeric_limits<int64_t>::min());
        insert.bind(2, 2.5);
        ASSERT_EQ(insert.step(), SQLITE_DONE);
        insert.reset();
        insert.bindNull(1);
        insert.bind(2, 7);
        ASSERT_EQ(insert.step(), SQLITE_DONE);
    }
    SqlStatement select(db.get(), "SELECT a, b FROM t ORDER BY rowid");
    ASSERT_TRUE(select.ok());
    EXPECT_EQ(select.columnCount(), 2);
    EXPECT_STREQ(select.columnName(1), "b");
    ASSERT_EQ(select.step(), SQLITE_ROW);
    EXPECT_EQ(select.columnText(0), "text");
    EXPECT_EQ(select.columnBlob(1), blob);
    EXPECT_EQ(select.columnType(1), SQLITE_BLOB);
    ASSERT_EQ(select.step(), SQLITE_ROW);
    EXPECT_EQ(select.columnInt64(0), std::numeric_limits<int64_t>::min());
    // SQLite converts the stored integer to text on request.
    EXPECT_EQ(select.columnText(0), "-9223372036854775808");
    EXPECT_EQ(select.columnDouble(1), 2.5);
    ASSERT_EQ(select.step(), SQLITE_ROW);
    EXPECT_EQ(select.columnType(0), SQLITE_NULL);
    // NULL reads as an empty string, so only columnType tells the two apart.
    EXPECT_EQ(select.columnText(0), "");
    EXPECT_EQ(select.columnBlob(0), "");
    EXPECT_EQ(select.columnType(1), SQLITE_INTEGER);
    EXPECT_EQ(select.step(), SQLITE_DONE);
}

TEST_F(SqlStatementTest, FailuresAreKept)
{
    SqlStatement blank(db.get(), "  -- nothing\n");
    EXPECT_FALSE(blank.ok());
    // SQLite compiles a comment to no statement without an error; the wrapper reports that as
    // misuse.
    EXPECT_EQ(blank.rc(), SQLITE_MISUSE);

    SqlStatement wrong(db.get(), "SELECT nope FROM t");
    EXPECT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.rc(), SQLITE_ERROR);
    EXPECT_EQ(wrong.get(), nullptr);

    SqlStatement insert(db.get(), "INSERT INTO t(a) VALUES(?)");
    ASSERT_TRUE(insert.ok());
    EXPECT_EQ(insert.bind(2, std::string("x")), SQLITE_RANGE);
    // The statement compiled, but a failed bind is remembered and makes ok() false from then on.
    EXPECT_FALSE(insert.ok());
    EXPECT_EQ(insert.rc(), SQLITE_RANGE);
}

TEST(SqlDatabaseTest, AFileThatCannotBeOpenedSaysSo)
{
    SqlDatabase missing("/nonexistent-folder/x.db", SQLITE_OPEN_READWRITE);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.rc(), SQLITE_CANTOPEN);
    EXPECT_NE(std::string(missing.errorText()), "");
}

} // namespace
