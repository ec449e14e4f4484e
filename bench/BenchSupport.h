// What the store benchmarks share: a scratch sandbox, timing by the median of several runs,
// and the pieces of the hand-written floors (a kept-open SQLite connection, one prepared
// statement, a second file shaped like the keychain's store).
#pragma once

#include "components/ModelClass.h"
#include "components/SqlValue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Sandbox.h"

#include <simdjson.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline constexpr int kRepeats = 7;

inline double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of several runs, each after an untimed set-up.
inline double median(const std::function<void()>& setUp, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        setUp();
        times.push_back(millisecondsOf(work));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double median(const std::function<void()>& work)
{
    return median([] {}, work);
}

// A benchmark that cannot do its work has nothing to measure: it says what failed and stops.
inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s: %s failed\n", program_invocation_short_name, what);
        std::exit(1);
    }
}

inline void exec(sqlite3* db, const std::string& sql)
{
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, sql.c_str());
}

// A fresh folder under /tmp as the sandbox, with an empty keychain. `pattern` ends in XXXXXX.
inline std::filesystem::path setUpSandbox(std::string pattern)
{
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    const std::filesystem::path root = pattern;
    foundation::Sandbox::setUp(root);
    foundation::Keychain::shared().reset();
    return root;
}

inline void removeSandbox(const std::filesystem::path& root)
{
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

inline sqlite3* openFloor(const std::filesystem::path& file, const char* what)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db) == SQLITE_OK, what);
    return db;
}

// The floor's statement that writes whole rows of `cls`.
inline sqlite3_stmt* prepareReplace(sqlite3* db, const ModelClass& cls, const char* what)
{
    std::string names, marks;
    for (const auto& column : cls.columns()) {
        names += (names.empty() ? "" : ",") + column.name;
        marks += marks.empty() ? "?" : ",?";
    }
    sqlite3_stmt* st = nullptr;
    const std::string sql = "replace into " + cls.getTableName() + "(" + names + ") values (" + marks + ")";
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK, what);
    return st;
}

// Binds every column of `row` to the statement from prepareReplace and runs it.
inline void replaceRow(sqlite3_stmt* st, const ModelClass& cls, const BaseModel& row)
{
    int index = 1;
    for (const auto& column : cls.columns()) {
        const SqlValue value = column.field->storedValue(row);
        if (value.kind() == SqlValue::Kind::Integer)
            sqlite3_bind_int64(st, index++, value.integer());
        else
            sqlite3_bind_text(st, index++, value.text().c_str(), int(value.text().size()), SQLITE_TRANSIENT);
    }
    check(sqlite3_step(st) == SQLITE_DONE, "floor step");
    sqlite3_reset(st);
}

// A second file shaped like the keychain's store.
inline sqlite3* openSecretsFloor(const std::filesystem::path& file)
{
    sqlite3* db = openFloor(file, "open floor secrets");
    exec(db,
        "CREATE TABLE IF NOT EXISTS items(service TEXT NOT NULL, account TEXT NOT NULL,"
        " generic TEXT NOT NULL DEFAULT '', data BLOB NOT NULL, PRIMARY KEY(service, account))");
    return db;
}

// Writes (account, data) items of `service`; the caller holds the transaction.
inline void writeSecrets(
    sqlite3* db, const std::string& service, const std::vector<std::pair<std::string, std::string>>& secrets)
{
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
              "INSERT INTO items(service, account, generic, data) VALUES(?, ?, '', ?)"
              " ON CONFLICT(service, account) DO UPDATE SET data = excluded.data",
              -1, &st, nullptr)
            == SQLITE_OK,
        "prepare floor secrets");
    for (const auto& [account, data] : secrets) {
        sqlite3_bind_text(st, 1, service.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, account.c_str(), int(account.size()), SQLITE_STATIC);
        sqlite3_bind_blob(st, 3, data.data(), int(data.size()), SQLITE_STATIC);
        check(sqlite3_step(st) == SQLITE_DONE, "floor secret step");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The floors' own reading with simdjson: one dictionary's fields straight into a model, the
// key from "id", values of another kind left out unchecked; keys that name no field go to
// `other` when given.
inline void fillFromSimdjson(const ModelClass& cls, BaseModel& model, simdjson::ondemand::object object,
    const std::function<void(std::string_view, simdjson::ondemand::value)>& other = nullptr)
{
    using simdjson::ondemand::json_type;
    for (auto result : object) {
        simdjson::ondemand::field field = std::move(result);
        const std::string_view key = field.unescaped_key();
        const Column* column = key == "id" ? cls.primaryKeyColumn() : cls.column(key);
        if (!column || (key != "id" && column == cls.primaryKeyColumn())) {
            if (other)
                other(key, field.value());
            continue;
        }
        simdjson::ondemand::value value = field.value();
        switch (value.type()) {
        case json_type::string:
            column->field->setFromStored(model, SqlValue(std::string(std::string_view(value.get_string()))));
            break;
        case json_type::number:
            if (value.get_number_type() == simdjson::ondemand::number_type::floating_point_number)
                column->field->setFromStored(model, double(value.get_double()));
            else
                column->field->setFromStored(model, int64_t(value.get_int64()));
            break;
        case json_type::boolean:
            column->field->setFromStored(model, int64_t(bool(value.get_bool()) ? 1 : 0));
            break;
        default:
            break;
        }
    }
}

// A copy of the bytes with the padding simdjson reads past the end.
inline simdjson::padded_string padded(const std::string& bytes) { return simdjson::padded_string(bytes); }

} // namespace bench
