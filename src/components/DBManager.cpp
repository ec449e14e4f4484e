/*
 * Loads, saves and deletes model rows in two SQLite files, one shared and one per account, and
 * keeps the texts of secret fields in the keychain. Public operations build SQL for loadRows,
 * saveRows or deleteRows, whose work runs in withSession: inside the thread's open Transaction, or
 * on a connection of its own under the file's mutex. A file is prepared on first use: checked, its
 * tables updated, leftover secrets swept. A write commits new secrets first, then the rows naming
 * their generation, and then removes the replaced secrets.
 */
#include "components/DBManager.h"

#include "components/ConfCalendar.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/ConferenceModel.h"
#include "components/Contact.h"
#include "components/Informations.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/User.h"
#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SqlDatabase.h"
#include "platform/foundation/SqlStatement.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <unordered_map>

using foundation::Keychain;
using foundation::KeychainItem;
using foundation::SqlStatement;

namespace {

template <class... Args> void logError(fmt::format_string<Args...> format, Args&&... args)
{
    QNLogWrapper::logError(fmt::format(format, std::forward<Args>(args)...));
}

// Declared types compare without regard to case: SQLite reports the standard names in
// capitals whatever case the table was created with.
bool sameType(const std::string& a, const std::string& b)
{
    return foundation::asciiEqualsIgnoringCase(a, b);
}

// Not found counts as success for queries and removals: no items is a valid answer, and an item
// already gone is what a removal wants. Storing secrets is checked against plain success instead.
bool keychainOk(long status)
{
    return status == foundation::kKeychainSuccess || status == foundation::kKeychainItemNotFound;
}

int bindValue(SqlStatement& statement, int index, const SqlValue& value)
{
    switch (value.kind()) {
    case SqlValue::Kind::Null:
        return statement.bindNull(index);
    case SqlValue::Kind::Integer:
        return statement.bind(index, value.integer());
    case SqlValue::Kind::Real:
        return statement.bind(index, value.real());
    case SqlValue::Kind::Text:
        return statement.bind(index, value.text());
    }
    // Reached just for a kind outside the four cases; it reads as a failed bind to the caller.
    return SQLITE_MISUSE;
}

// Binds one value to each placeholder; a count that does not match is refused. Answers
// SQLite's code.
int bindValues(SqlStatement& statement, const DBManager::Values& values)
{
    if (statement.parameterCount() != int(values.size()))
        return SQLITE_RANGE;
    // SQLite numbers placeholders from 1, so values[0] goes to index 1. Binding stops at the first
    // error.
    for (size_t i = 0; i < values.size(); ++i)
        if (const int rc = bindValue(statement, int(i + 1), values[i]); rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

// A prepared statement with its values bound: SQLITE_OK, or the code of what failed.
int prepared(SqlStatement& statement, const DBManager::Values& values)
{
    return statement.ok() ? bindValues(statement, values) : statement.rc();
}

// A column of the current row, by its storage class: NULL reads as the empty text, a text
// that is not valid UTF-8 as NULL.
SqlValue columnValue(const SqlStatement& statement, int index)
{
    // Goes by what the row holds, not by the column's declared type, since SQLite lets the two
    // differ. A blob takes the default branch and is read as text.
    switch (statement.columnType(index)) {
    case SQLITE_INTEGER:
        return statement.columnInt64(index);
    case SQLITE_FLOAT:
        return statement.columnDouble(index);
    case SQLITE_NULL:
        return std::string();
    default: {
        const std::string_view text = statement.columnTextView(index);
        auto decoded = PublicUtil::NSStringFromCString(text.data(), text.size());
        return decoded ? SqlValue(std::move(*decoded)) : SqlValue();
    }
    }
}

// Names each secret row's generation: the keychain items of a row are those of the
// generation named here, committed with the row. A row without an entry has the items of
// generation 0, the form stores had before generations.
constexpr const char* kSecretRowsTable = "fenwa_secret_rows";

// The keychain account of one secret: field, generation and row ("password@7/42"); the
// generation 0 has none ("password/42").
std::string secretAccount(const std::string& field, const std::string& row, int64_t generation)
{
    if (generation == 0)
        return field + '/' + row;
    return field + '@' + std::to_string(generation) + '/' + row;
}

// The views point into the account text given to accountParts, so that text has to outlive them.
struct AccountParts {
    std::string_view field;
    std::string_view row;
    int64_t generation = 0;
};

// The parts of an account named as above; none for another form.
std::optional<AccountParts> accountParts(std::string_view account)
{
    // The first slash divides the account, so a row name may hold slashes itself: "password@7/a/b"
    // has the row "a/b".
    const size_t slash = account.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    AccountParts parts;
    parts.row = account.substr(slash + 1);
    std::string_view head = account.substr(0, slash);
    const size_t at = head.find('@');
    parts.field = head.substr(0, at);
    if (at != std::string_view::npos) {
        const std::string_view digits = head.substr(at + 1);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parts.generation);
        // The text after "@" must be digits to its end and above 0. "password@7x/42" and
        // "password@0/42" are refused, because generation 0 is written without "@".
        if (ec != std::errc() || end != digits.data() + digits.size() || parts.generation <= 0)
            return std::nullopt;
    }
    return parts;
}

// The generation of each secret row of a table.
bool secretGenerations(sqlite3* db, const std::string& table, std::unordered_map<std::string, int64_t>& out)
{
    SqlStatement statement(db, std::string("select rowName, generation from ") + kSecretRowsTable + " where tableName=?");
    if (!statement.ok() || statement.bind(1, table) != SQLITE_OK)
        return false;
    int rc;
    // A row that is not in the table gets no entry, and callers read that as generation 0. On
    // false the map may be partly filled and must not be used.
    while ((rc = statement.step()) == SQLITE_ROW)
        out[statement.columnText(0)] = statement.columnInt64(1);
    return rc == SQLITE_DONE;
}

bool isDamaged(sqlite3* db)
{
    // Reads the connection's latest error, so call it before a ROLLBACK or another statement
    // replaces that error.
    return db && foundation::isSqliteDamage(sqlite3_extended_errcode(db));
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& name : names) {
        if (!out.empty())
            out += ',';
        out += name;
    }
    return out;
}

// What getInformationItem answers, and stores, for an item that has no row. A name outside this
// list starts as the empty text.
const std::vector<std::pair<const char*, const char*>> kInformationDefaults = {
    { "DEFAULT_CONF_DURATION", "3600000" },
    { "AUTO_JOIN_CONF", "YES" },
    { "CALL_SPEED_WIFI", "2048" },
    { "CALL_SPEED_4G", "2048" },
};

} // namespace

// ---- connections ----

// One connection to a database file, closed when it goes.
class DBManager::Connection : public foundation::SqlDatabase {
public:
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use one at
    // the same time. The connections here are used under the mutex of their file.
    explicit Connection(std::filesystem::path path)
        : SqlDatabase(std::move(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX)
    {
    }

    std::string fileName() const { return path().filename().string(); }
};

// What one write (an operation of its own, or a Transaction) does to the keychain beyond
// its own keychain transaction.
struct DBManager::Pending {
    // Stays 0 until Session::generation() has chosen and stored a number; saveRows refuses to
    // write secrets under 0.
    int64_t generation = 0; // of the secrets it writes; chosen at the first
    // Service -> the accounts that no row names once the write is committed.
    std::map<std::string, std::set<std::string>> replaced;
    std::set<const ModelClass*> written; // the tables it writes
};

// What withSession hands to the body of an operation. A body that reads has a null pending and so
// must not call generation().
struct DBManager::Session {
    Connection& db;
    Pending* pending = nullptr; // in writes

    // The write's generation: one above every generation ever committed, which the
    // table's entry of no table and no row keeps, so that deleted rows cannot bring an
    // old number back while its items may still be there. After a kill the number comes
    // again; the next write of each row under it replaces all its items.
    int64_t generation()
    {
        // One number serves the whole write, so rows saved by several calls in one Transaction
        // share a generation.
        if (pending->generation != 0)
            return pending->generation;
        // With 6 as the highest stored generation the next is 7, and an empty table gives 1. If
        // the query fails, next stays 0, nothing is stored and the caller gets 0.
        int64_t next = 0;
        {
            SqlStatement statement(
                db.get(), std::string("select coalesce(max(generation), 0) + 1 from ") + kSecretRowsTable);
            if (statement.ok() && statement.step() == SQLITE_ROW)
                next = statement.columnInt64(0);
        }
        SqlStatement keep(db.get(),
            std::string("replace into ") + kSecretRowsTable + "(tableName, rowName, generation) values ('', '', ?)");
        // The number is written in the same database transaction as the rows, so a rollback takes
        // it back along with them.
        if (next > 0 && keep.ok() && keep.bind(1, next) == SQLITE_OK && keep.step() == SQLITE_DONE)
            pending->generation = next;
        return pending->generation;
    }
};

// Members are destroyed in reverse order: the keychain transaction, then the connection, and the
// lock last. Keep lock first, so that the file is closed before another thread can enter.
struct DBManager::Transaction::State {
    std::unique_lock<std::mutex> lock;
    std::unique_ptr<Connection> db;
    std::optional<Keychain::Transaction> keychain;
    Pending pending;
    bool open = false;
    bool failed = false;
    bool damaged = false; // an answer said the file is malformed
};

namespace {
// Holds the outermost transactions of this thread; nested ones are not listed. A Transaction has
// to end on the thread that began it, because that thread's list is searched and its mutex
// unlocked.
thread_local std::vector<DBManager::Transaction*> tTransactions;
}

DBManager::Transaction* DBManager::activeTransaction(const DBManager* manager, int file)
{
    for (auto* transaction : tTransactions)
        if (transaction->manager_ == manager && transaction->file_ == file)
            return transaction;
    return nullptr;
}

bool DBManager::otherFileInTransaction(const DBManager* manager, int file)
{
    for (auto* transaction : tTransactions)
        if (transaction->manager_ == manager && transaction->file_ != file)
            return true;
    return false;
}

// Runs body with a Session for the file and answers whether it succeeded and, for a write of its
// own, was committed. Inside a Transaction the body's changes stay uncommitted until the outermost
// commit(), so true means just that this step worked.
template <class Body> bool DBManager::withSession(File file, bool write, bool keychain, Body&& body)
{
    // Waiting for one file's mutex while holding the other's could deadlock two threads that take
    // them in opposite order, so the operation is refused at once.
    if (otherFileInTransaction(this, file)) {
        logError("database operation refused: this thread holds a transaction on the other file");
        return false;
    }
    if (Transaction* transaction = activeTransaction(this, file)) {
        auto& state = *transaction->state_;
        // After a failed write the transaction refuses reads as well, since its rows may be half
        // changed.
        if (!state.open || state.failed)
            return false;
        // Started by the first operation that needs it and kept until the Transaction ends, so
        // later operations share it.
        if (keychain && !state.keychain)
            state.keychain.emplace();
        Session session { *state.db, write ? &state.pending : nullptr };
        const bool ok = body(session);
        // A failed read leaves the transaction usable. A failed write may have changed part of its
        // rows, so it marks the whole transaction and commit() will roll back.
        if (!ok) {
            state.damaged = state.damaged || isDamaged(state.db->get());
            if (write)
                state.failed = true;
        }
        return ok;
    }

    // Must come before the lock: pathFor may prepare the file, which takes the same non-recursive
    // mutex.
    const auto path = pathFor(file);
    if (!path)
        return false;
    std::lock_guard lock(state(file).mutex);
    bool ok = false;
    bool damaged = false;
    {
        // This block closes the connection before the file is set aside below.
        Connection db(*path);
        if (!db.ok()) {
            if (file == kSystemFile)
                logError("create system database fail, rc = {}", db.rc());
            else
                logError("create user database fail, rc = {}", db.rc());
            return false;
        }
        Pending pending;
        Session session { db, write ? &pending : nullptr };
        // A read runs without an explicit transaction. A write takes SQLite's write lock at BEGIN
        // IMMEDIATE, so no other connection can commit between its reading of the generations and
        // its own commit.
        if (!write) {
            ok = body(session);
        } else if (int rc = db.exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) {
            logError("begin transaction fail, rc = {}, reason = {}", rc, db.errorText());
        } else {
            std::optional<Keychain::Transaction> keychainTransaction;
            if (keychain)
                keychainTransaction.emplace();
            ok = body(session);
            // The new generation's secrets first: until the rows naming it are committed
            // they are named by nothing, and the old ones stay.
            if (ok && keychainTransaction && !keychainTransaction->commit()) {
                logError("keychain commit fail");
                ok = false;
            }
            if (ok) {
                // If COMMIT fails, the new secrets are already in the keychain, but under a
                // generation no row names. sweepSecrets removes them when the file is prepared
                // again, and the old rows still find their old secrets.
                if (int rc = db.exec("COMMIT"); rc != SQLITE_OK) {
                    logError("commit fail, rc = {}, reason = {}", rc, db.errorText());
                    ok = false;
                }
            }
            if (ok)
                removeReplacedSecrets(pending);
        }
        if (!ok) {
            // Taken before ROLLBACK, which would replace the error code being examined.
            damaged = isDamaged(db.get());
            if (write)
                db.exec("ROLLBACK");
        }
        // Also runs after a failure. A stamp may then rise without a change, which costs a reader
        // at most a needless reload.
        noteWritten(pending);
    }
    if (damaged) {
        setAside(*path, "an operation found it malformed");
        // The next operation prepares the file again and so creates its tables anew.
        state(file).initialized = false;
        noteFileChanged(file);
    }
    return ok;
}

// ---- the manager ----

std::shared_ptr<DBManager> DBManager::sharedInstance()
{
    static const std::shared_ptr<DBManager> instance = std::make_shared<DBManager>();
    return instance;
}

DBManager::DBDefine DBManager::generateDBDefine()
{
    // LoginInfo belongs in the system file because the account id read from it chooses which
    // per-account file to open.
    return {
        { kSystemDBKey, { &LoginInfo::modelClass() } },
        { kUserDBKey,
            { &User::modelClass(), &Contact::modelClass(), &ConfCalendar::modelClass(), &ConferenceModel::modelClass(),
                &Informations::modelClass(), &ConfContact::modelClass(), &ConfUser::modelClass() } },
    };
}

DBManager::DBManager(DBDefine dbDef)
    : dbDef_(std::move(dbDef))
{
}

DBManager::~DBManager() = default;

std::filesystem::path DBManager::databaseDirectory() const
{
    return foundation::Sandbox::documents();
}

std::string DBManager::keychainService(const std::string& fileName, const ModelClass& cls) const
{
    // File and table are both part of the name, so row 42 in two accounts' files has separate
    // secrets. A change to this form, or to a file or table name, would cut stored secrets off
    // from their rows.
    return "fenwa.database/" + fileName + '/' + cls.getTableName();
}

std::optional<std::filesystem::path> DBManager::pathFor(File file)
{
    // A failed preparation is not reported here: the path was set before the file was opened and
    // is still returned. initialized stays false, so the next call prepares again.
    if (file == kSystemFile) {
        if (!systemDB_.initialized)
            prepareSystemDB();
        std::lock_guard lock(pathMutex_);
        return systemDBPath_.empty() ? std::nullopt : std::optional(systemDBPath_);
    }
    if (!userDB_.initialized)
        prepareUserDB();
    std::lock_guard lock(pathMutex_);
    // Empty when no account is signed in, which makes per-account operations fail.
    return userDBPath_.empty() ? std::nullopt : std::optional(userDBPath_);
}

bool DBManager::prepareSystemDB()
{
    const auto path = databaseDirectory() / (std::string(kSystemDBKey) + ".db");
    {
        std::lock_guard lock(pathMutex_);
        systemDBPath_ = path;
    }
    std::lock_guard lock(systemDB_.mutex);
    noteFileChanged(kSystemFile);
    auto db = openStore(kSystemFile, path);
    if (!db || !updateDBTables(dbDef_[kSystemDBKey], *db))
        return false;
    // Runs after the tables exist, since it reads the table of generations, and while the mutex
    // keeps out this manager's other operations on the file.
    sweepSecrets(dbDef_[kSystemDBKey], *db);
    systemDB_.initialized = true;
    return true;
}

std::optional<int64_t> DBManager::currentAccountId()
{
    const auto path = pathFor(kSystemFile);
    if (!path)
        return std::nullopt;
    // pathFor has released this mutex by now; taking it earlier would block on itself when the
    // file needs preparing.
    std::lock_guard lock(systemDB_.mutex);
    Connection db(*path);
    if (!db.ok()) {
        logError("create system database fail, rc = {}", db.rc());
        return std::nullopt;
    }
    SqlStatement statement(db.get(), "select accountId from LoginInfo");
    if (!statement.ok()) {
        logError("get current user error, rc = {}", statement.rc());
        return std::nullopt;
    }
    // No row gives 0, which prepareUserDB treats as no account; a failed read gives none. With
    // several rows the last one returned counts.
    int64_t accountId = 0;
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW)
        accountId = statement.columnInt64(0);
    if (rc != SQLITE_DONE) {
        logError("get current user error, rc = {}", rc);
        return std::nullopt;
    }
    return accountId;
}

bool DBManager::prepareUserDB()
{
    // The account is read before userDB_.mutex is taken, so this method does not hold both file
    // mutexes together.
    const auto accountId = currentAccountId();
    if (!accountId || *accountId <= 0) {
        // No account: per-account operations fail rather than use another account's file.
        noteFileChanged(kUserFile);
        std::lock_guard lock(pathMutex_);
        userDBPath_.clear();
        return false;
    }
    const auto path = databaseDirectory() / fmt::format("{}_{}.db", kUserDBKey, *accountId);
    {
        std::lock_guard lock(pathMutex_);
        userDBPath_ = path;
    }
    std::lock_guard lock(userDB_.mutex);
    noteFileChanged(kUserFile);
    auto db = openStore(kUserFile, path);
    if (!db || !updateDBTables(dbDef_[kUserDBKey], *db))
        return false;
    sweepSecrets(dbDef_[kUserDBKey], *db);
    // Set last, so a failed open or table update leaves the file to be prepared again at the next
    // use.
    userDB_.initialized = true;
    return true;
}

std::unique_ptr<DBManager::Connection> DBManager::openStore(File file, const std::filesystem::path& path)
{
    // An empty file would open as an empty store: the account signed out, its rows gone,
    // and nothing said.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec)
        setAside(path, "empty file");
    auto db = std::make_unique<Connection>(path);
    // The damaged file's connection is closed before the copy is made. Opening the path again then
    // creates a new file, or opens the old one if no copy could be made and it was left in place.
    if (db->ok() && !foundation::sqlitePassesQuickCheck(db->get())) {
        db.reset();
        setAside(path, "the integrity check failed");
        db = std::make_unique<Connection>(path);
    }
    if (!db->ok()) {
        logError("create {} database fail, rc = {}", file == kSystemFile ? "system" : "user", db->rc());
        return nullptr;
    }
    return db;
}

void DBManager::setAside(const std::filesystem::path& path, const char* why)
{
    // The per-account file fills again from the server at the next sync; the copy keeps
    // what was in it.
    const auto aside = foundation::FileManager::keepAside(path);
    // Removed just when a copy exists, so a failed copy does not cost the data that is left.
    if (aside)
        foundation::removeSqliteFile(path);
    logError("database {} is damaged ({}); kept aside as {}, starting an empty one", path.filename().string(), why,
        aside ? aside->filename().string() : std::string("nothing (the copy failed)"));
}

void DBManager::sweepSecrets(const std::vector<const ModelClass*>& classes, Connection& db)
{
    // Without secret fields there is nothing to sweep, and the table of generations may not exist.
    if (std::none_of(classes.begin(), classes.end(), [](const ModelClass* cls) { return !cls->secretColumns().empty(); }))
        return;
    // The write lock keeps out a save of another connection, whose new items are named by
    // nothing until it commits. When it is taken, the next start sweeps.
    if (db.exec("BEGIN IMMEDIATE") != SQLITE_OK)
        return;
    for (const ModelClass* cls : classes) {
        if (cls->secretColumns().empty())
            continue;
        const std::string service = keychainService(db.fileName(), *cls);
        std::vector<KeychainItem> items;
        // If the keychain items or the generations cannot be read, the table is skipped: deleting
        // on partial knowledge could take secrets that rows still use.
        if (Keychain::shared().itemsForService(service, items) != foundation::kKeychainSuccess)
            continue;
        std::unordered_map<std::string, int64_t> named;
        if (!secretGenerations(db.get(), cls->getTableName(), named))
            continue;
        std::vector<std::string> orphans;
        for (const auto& item : items) {
            const auto parts = accountParts(item.account);
            // An account in a form this code does not write is left alone.
            if (!parts)
                continue;
            const auto it = named.find(std::string(parts->row));
            // If row "42" is named with generation 7, "password@7/42" stays while "password@5/42"
            // and "password/42" go. Without an entry the expected generation is 0, so
            // "password/42" is the one that stays.
            if (parts->generation != (it == named.end() ? 0 : it->second))
                orphans.push_back(item.account);
        }
        if (!orphans.empty()) {
            QNLogWrapper::logInfo(fmt::format("{}: removing {} secrets of unfinished saves", cls->getTableName(), orphans.size()));
            if (!keychainOk(Keychain::shared().removeItems(service, orphans)))
                logError("{}: secrets of unfinished saves stay", cls->getTableName());
        }
    }
    // The sweep changed nothing in the database; this just gives back the write lock.
    db.exec("ROLLBACK");
}

// Call after the COMMIT succeeded: until then the committed rows still name these items. A failure
// is logged and does not undo the write.
void DBManager::removeReplacedSecrets(Pending& pending)
{
    for (auto& [service, accounts] : pending.replaced) {
        if (accounts.empty())
            continue;
        const std::vector<std::string> list(accounts.begin(), accounts.end());
        // Left to the next start's sweep when the keychain refuses now.
        if (!keychainOk(Keychain::shared().removeItems(service, list)))
            logError("removing replaced secrets fail for {}", service);
    }
    pending.replaced.clear();
}

void DBManager::enterLogoffState()
{
    // The stored path is left in place, but clearing the flag makes the next operation read the
    // account again and pick its file from that.
    userDB_.initialized = false;
    noteFileChanged(kUserFile);
}

void DBManager::resetForTesting()
{
    systemDB_.initialized = false;
    userDB_.initialized = false;
    noteFileChanged(kSystemFile);
    noteFileChanged(kUserFile);
    std::lock_guard lock(pathMutex_);
    systemDBPath_.clear();
    userDBPath_.clear();
}

uint64_t DBManager::writeStamp(const ModelClass& cls)
{
    const File file = fileOf(cls);
    std::lock_guard lock(stampMutex_);
    const auto it = tableStamps_.find({ file, cls.getTableName() });
    // The later of the two events counts: a table written at stamp 5 in a file changed at stamp 3
    // gives 5, and replacing that file at stamp 6 gives 6. Both draw from one rising counter, so a
    // caller can compare with the stamp it remembered.
    return std::max(fileStamps_[file], it == tableStamps_.end() ? 0 : it->second);
}

void DBManager::noteWritten(const Pending& pending)
{
    if (pending.written.empty())
        return;
    std::lock_guard lock(stampMutex_);
    // One number for the whole write, given to each table it touched.
    ++lastStamp_;
    for (const ModelClass* cls : pending.written)
        tableStamps_[{ fileOf(*cls), cls->getTableName() }] = lastStamp_;
}

void DBManager::noteFileChanged(File file)
{
    std::lock_guard lock(stampMutex_);
    fileStamps_[file] = ++lastStamp_;
}

// ---- schema ----

bool DBManager::updateDBTables(const std::vector<const ModelClass*>& classes, Connection& db)
{
    // The tables that were there before this call. It is not extended as new ones are made, so the
    // last loop can tell old tables from new.
    std::set<std::string> tables;
    {
        SqlStatement statement(db.get(), "SELECT tbl_name FROM sqlite_master WHERE type='table'");
        if (!statement.ok()) {
            logError("{} fail, rc = {}", "updateDBTables", statement.rc());
            return false;
        }
        int rc;
        while ((rc = statement.step()) == SQLITE_ROW)
            tables.insert(statement.columnText(0));
        if (rc != SQLITE_DONE) {
            logError("{} fail, rc = {}", "updateDBTables", rc);
            return false;
        }
    }
    // Indexes only speed reads up: one that cannot be made is logged and skipped. A
    // rebuilt table lost its indexes with the old table.
    auto createIndexes = [&](const ModelClass& cls) {
        for (const auto& column : cls.columns()) {
            // Just columns that the model marks get one: confId of ConfContact and ConfUser, for
            // instance, which set the flag through a hook.
            if (!column.attributes.indexed)
                continue;
            const std::string& table = cls.getTableName();
            const std::string sql = "create index if not exists " + table + '_' + column.name + "_index on " + table
                + '(' + column.name + ')';
            if (db.exec(sql) != SQLITE_OK)
                logError("{} fail, sql={}, reason={}", "createIndex", sql, db.errorText());
        }
    };
    // What is new is made in one transaction, so a new file is synced once rather than once
    // a table; a failure leaves none of it.
    auto create = [&](const std::string& sql) {
        if (int rc = db.exec(sql); rc != SQLITE_OK) {
            logError("{} fail, rc = {}, reason = {} , sql = {}", "createTable", rc, db.errorText(), sql);
            // SQLite may have ended the transaction itself, or BEGIN may be what failed.
            // Autocommit is on in both cases, and there is nothing to roll back.
            if (!sqlite3_get_autocommit(db.get()))
                db.exec("ROLLBACK");
            return false;
        }
        return true;
    };
    const bool secrets = std::any_of(
        classes.begin(), classes.end(), [](const ModelClass* cls) { return !cls->secretColumns().empty(); });
    // When nothing has to be created no write lock is taken here, so an ordinary start skips this
    // transaction.
    const bool missing = (secrets && !tables.count(kSecretRowsTable))
        || std::any_of(classes.begin(), classes.end(),
            [&](const ModelClass* cls) { return !tables.count(cls->getTableName()); });
    if (missing) {
        if (!create("BEGIN IMMEDIATE"))
            return false;
        if (secrets
            && !create(std::string("create table if not exists ") + kSecretRowsTable
                + "(tableName TEXT NOT NULL, rowName TEXT NOT NULL, generation INTEGER NOT NULL,"
                  " PRIMARY KEY(tableName, rowName)) WITHOUT ROWID"))
            return false;
        for (const ModelClass* cls : classes) {
            if (tables.count(cls->getTableName()))
                continue;
            if (!create(cls->getCreateTableSQL()))
                return false;
            createIndexes(*cls);
        }
        if (!create("COMMIT"))
            return false;
    }
    // A changed table is rebuilt in a transaction of its own.
    for (const ModelClass* cls : classes) {
        // Tables made above already match their classes.
        if (!tables.count(cls->getTableName()))
            continue;
        if (!updateTable(*cls, db))
            return false;
        // Needed after an update too: a rebuild drops indexes, and a field may have been marked as
        // indexed since the table was made.
        createIndexes(*cls);
    }
    return true;
}

bool DBManager::updateTable(const ModelClass& cls, Connection& db)
{
    const std::string& table = cls.getTableName();
    std::map<std::string, std::string> existing; // column name -> declared type
    {
        const std::string sql = "select * from " + table;
        // The statement is prepared but not stepped: its column names and declared types are
        // enough, and no row is read. The block ends it before the table is altered.
        SqlStatement statement(db.get(), sql);
        if (!statement.ok()) {
            logError("{} fail, rc = {}, sql = {}", "updateTable", statement.rc(), sql);
            return false;
        }
        for (int i = 0, n = statement.columnCount(); i < n; ++i) {
            const char* type = statement.columnDeclType(i);
            existing[statement.columnName(i)] = type ? type : "";
        }
    }
    // Take a table with a TEXT, b TEXT and c TEXT, and a class with a TEXT, b INTEGER and d TEXT:
    // a is same, b changed, c removed and d added. That calls for a rebuild that copies a alone; b
    // starts without its old values.
    std::vector<std::string> added, same, changed, removed;
    for (const auto& column : cls.columns()) {
        auto it = existing.find(column.name);
        if (it == existing.end())
            added.push_back(column.name);
        else if (sameType(it->second, column.type))
            same.push_back(column.name);
        else
            changed.push_back(column.name);
    }
    for (const auto& [name, type] : existing)
        if (!cls.column(name))
            removed.push_back(name);

    // Additions alone need no rebuild. Old rows hold NULL in the new column, which columnValue
    // reads as the empty text.
    if (changed.empty() && removed.empty()) {
        for (const auto& name : added) {
            const std::string sql = "alter table " + table + " add " + name + ' ' + cls.column(name)->type;
            if (db.exec(sql) != SQLITE_OK)
                logError("{} fail, sql={}, reason={}", "updateTable", sql, db.errorText());
        }
        return true;
    }

    // Rebuild in one transaction, so a failure leaves the table as it was.
    const std::string temp = table + "_temp";
    auto fail = [&](const std::string& sql) {
        // The error text is read before ROLLBACK can replace it.
        logError("{} fail, sql={}, reason={}", "updateTable", sql, db.errorText());
        db.exec("ROLLBACK");
        return false;
    };
    if (db.exec("BEGIN IMMEDIATE") != SQLITE_OK)
        return fail("BEGIN IMMEDIATE");
    const std::string rename = "alter table " + table + " rename to " + temp;
    if (db.exec(rename) != SQLITE_OK)
        return fail(rename);
    const std::string create = cls.getCreateTableSQL(); // keeps the class's primary key
    if (int rc = db.exec(create); rc != SQLITE_OK) {
        logError("{} fail, rc = {}, reason = {} , sql = {}", "createTable", rc, db.errorText(), create);
        db.exec("ROLLBACK");
        return false;
    }
    const Column* key = cls.primaryKeyColumn();
    // The key counts as kept when its column exists with the same type. If not, the copied rows
    // get new keys and their old row names mean nothing.
    const bool keyKept = key && std::find(same.begin(), same.end(), key->name) != same.end();
    // With no column in common there is nothing to copy, and the table starts empty.
    if (!same.empty()) {
        const std::string list = joined(same);
        std::string copy;
        if (!key) // keyless: rows keep their rowids, which name their keychain items
            copy = "insert into " + table + "(rowid," + list + ") select rowid," + list + " from " + temp;
        else // the rowid is the key; a later duplicate of a key wins
            copy = std::string(keyKept ? "insert or replace" : "insert") + " into " + table + '(' + list + ") select "
                + list + " from " + temp + " order by rowid";
        if (db.exec(copy) != SQLITE_OK)
            return fail(copy);
    }
    const std::string drop = "drop table " + temp;
    if (db.exec(drop) != SQLITE_OK)
        return fail(drop);

    // Secrets of rows or fields that did not come across would otherwise wait for a
    // later row of the same name.
    const bool identityKept = !same.empty() && (!key || keyKept);
    // Secret fields whose column came across unchanged; items of other fields are removed below.
    std::set<std::string> keptSecrets;
    for (const Column* column : cls.secretColumns())
        if (std::find(same.begin(), same.end(), column->name) != same.end())
            keptSecrets.insert(column->name);
    // Holds the removals back until commit(), so a return through fail leaves the keychain as it
    // was.
    Keychain::Transaction keychain;
    const std::string service = keychainService(db.fileName(), cls);
    std::vector<KeychainItem> items;
    long status = Keychain::shared().itemsForService(service, items);
    if (!keychainOk(status))
        return fail("keychain items of " + table);
    std::vector<std::string> stale;
    for (const auto& item : items) {
        const auto parts = accountParts(item.account);
        // An item goes when the rows lost their names, when its account cannot be parsed, or when
        // its field was not carried over. For the rest the rows and their generations still match,
        // so the items stay.
        if (!identityKept || !parts || !keptSecrets.count(std::string(parts->field)))
            stale.push_back(item.account);
    }
    if (!identityKept && !cls.secretColumns().empty()) {
        // The rows that named generations are gone.
        const std::string forget = std::string("delete from ") + kSecretRowsTable + " where tableName=?";
        // The inner block ends the statement before the transaction is committed or rolled back.
        bool forgotten;
        {
            SqlStatement statement(db.get(), forget);
            forgotten = prepared(statement, { table }) == SQLITE_OK && statement.step() == SQLITE_DONE;
        }
        if (!forgotten)
            return fail(forget);
    }
    if (!stale.empty() && !keychainOk(Keychain::shared().removeItems(service, stale)))
        return fail("keychain removal for " + table);
    // Rows before keychain, the reverse of a save: here the keychain step is a removal, and if
    // COMMIT failed the old table would still need those secrets.
    if (db.exec("COMMIT") != SQLITE_OK)
        return fail("COMMIT");
    // By now the rebuilt table is committed, so a failure here is logged and the update still
    // counts as done.
    if (!keychain.commit())
        logError("updateTable: keychain commit fail for {}", table);
    return true;
}

// ---- rows ----

std::optional<DBManager::Models> DBManager::loadRows(
    const ModelClass& cls, const std::string& sql, const Values& values)
{
    // None means that the load failed; a query that matched nothing gives an empty list.
    std::optional<Models> result;
    const auto& secrets = cls.secretColumns();
    withSession(fileOf(cls), false, !secrets.empty(), [&](Session& session) {
        SqlStatement statement(session.db.get(), sql);
        if (const int rc = prepared(statement, values); rc != SQLITE_OK) {
            logError("loadUsers fail, rc = {}", rc);
            return false;
        }
        const int count = statement.columnCount();
        // Matches result columns to fields by name, so a query may return them in another order or
        // leave some out. Columns that the class does not know keep a null entry and are skipped.
        std::vector<const ModelField*> fields(size_t(count), nullptr);
        int rowidIndex = -1;
        for (int i = 0; i < count; ++i) {
            const char* name = statement.columnName(i);
            if (std::strcmp(name, "rowid") == 0)
                rowidIndex = i;
            else if (const Column* column = cls.column(name))
                fields[size_t(i)] = column->field;
        }
        const Column* key = cls.primaryKeyColumn();
        Models rows;
        std::vector<std::string> rowNames;
        int rc;
        while ((rc = statement.step()) == SQLITE_ROW) {
            auto model = cls.newInstance();
            for (int i = 0; i < count; ++i)
                if (fields[size_t(i)])
                    fields[size_t(i)]->setFromStored(*model, columnValue(statement, i));
            if (!secrets.empty()) {
                // The row name must be built as saveRows builds it: the key's text, or the rowid
                // for a table without a key. A query that returns no rowid for such a table gives
                // an empty name, and the row is returned without a keychain lookup.
                if (key)
                    rowNames.push_back(key->field->text(*model));
                else
                    rowNames.push_back(rowidIndex >= 0 ? statement.columnText(rowidIndex) : std::string());
            }
            rows.push_back(std::move(model));
        }
        if (rc != SQLITE_DONE) {
            logError("loadUsers fail, rc = {}", rc);
            return false;
        }
        if (!secrets.empty() && !rows.empty()) {
            // One keychain query for all rows, and one for their generations.
            std::vector<KeychainItem> items;
            const long status = Keychain::shared().itemsForService(keychainService(session.db.fileName(), cls), items);
            if (!keychainOk(status)) {
                logError("loadUsers fail, keychain status = {}", status);
                return false;
            }
            std::unordered_map<std::string, int64_t> generations;
            // An unreadable table of generations fails the load; taking 0 for each row instead
            // could hand back outdated secrets or none.
            if (!items.empty() && !secretGenerations(session.db.get(), cls.getTableName(), generations)) {
                logError("loadUsers fail, secret generations unreadable");
                return false;
            }
            if (!items.empty()) {
                // The map's views point into items, which must not grow or be reordered while the
                // map is in use.
                std::unordered_map<std::string_view, std::string*> byAccount;
                byAccount.reserve(items.size());
                for (auto& item : items)
                    byAccount.emplace(item.account, &item.data);
                std::string account;
                for (size_t r = 0; r < rows.size(); ++r) {
                    if (rowNames[r].empty())
                        continue;
                    const auto generation = generations.find(rowNames[r]);
                    for (const Column* column : secrets) {
                        account = secretAccount(
                            column->name, rowNames[r], generation == generations.end() ? 0 : generation->second);
                        // No item means that the secret was saved empty or not at all, and the
                        // field keeps what the row gave it.
                        auto it = byAccount.find(account);
                        if (it != byAccount.end())
                            column->field->setFromStored(*rows[r], *it->second);
                    }
                }
            }
        }
        // Assigned after the secrets were read, so a failure halfway gives none and not rows with
        // part of their data.
        result = std::move(rows);
        return true;
    });
    return result;
}

bool DBManager::saveRows(const ModelClass& cls, const std::vector<const BaseModel*>& rows)
{
    // The whole list is checked before the first write, so a null or foreign row stops the save
    // with nothing changed.
    for (const BaseModel* row : rows) {
        if (!row || !cls.owns(*row)) {
            logError("saveData fail: a row is not a {}", cls.className());
            return false;
        }
    }
    const auto& secrets = cls.secretColumns();
    return withSession(fileOf(cls), true, !secrets.empty(), [&](Session& session) {
        if (rows.empty())
            return true;
        // Noted before the first statement runs, so a write that fails halfway still moves the
        // table's stamp.
        session.pending->written.insert(&cls);
        sqlite3* db = session.db.get();
        const Column* key = cls.primaryKeyColumn();
        // Two statements: with the key column, and without it for rows whose key is empty
        // (they get the next free key).
        std::unique_ptr<SqlStatement> statements[2];
        auto statementFor = [&](bool withKey) -> SqlStatement& {
            auto& slot = statements[withKey ? 1 : 0];
            if (!slot) {
                std::string names, marks;
                for (const auto& column : cls.columns()) {
                    // Compares addresses: key points at the element of columns() itself, not at a
                    // copy.
                    if (&column == key && !withKey)
                        continue;
                    names += (names.empty() ? "" : ",") + column.name;
                    marks += marks.empty() ? "?" : ",?";
                }
                // A "replace" removes a stored row with the same key first, so columns that the
                // model left at their defaults overwrite the old values.
                slot = std::make_unique<SqlStatement>(
                    db, "replace into " + cls.getTableName() + '(' + names + ") values (" + marks + ')');
            }
            return *slot;
        };
        const std::string& table = cls.getTableName();
        const std::string service = secrets.empty() ? std::string() : keychainService(session.db.fileName(), cls);
        int64_t generation = 0;
        std::optional<SqlStatement> previousOf, name;
        if (!secrets.empty()) {
            // Chosen before the first row is written. A result of 0 means that no number could be
            // stored, and the save is refused because its secrets could not be told from older
            // ones.
            generation = session.generation();
            previousOf.emplace(db, std::string("select generation from ") + kSecretRowsTable + " where tableName=? and rowName=?");
            name.emplace(db, std::string("replace into ") + kSecretRowsTable + "(tableName, rowName, generation) values (?,?,?)");
            if (generation <= 0 || !previousOf->ok() || !name->ok()) {
                logError("{} fail, secret generations unwritable: {}", "saveData", session.db.errorText());
                return false;
            }
        }
        // Points into a std::map, whose entries stay where they are when other services are added.
        // Other saves and deletions in the same Transaction add to the same set.
        std::set<std::string>* replaced = secrets.empty() ? nullptr : &session.pending->replaced[service];
        std::vector<KeychainItem> stores;
        std::vector<std::string> removals;
        for (const BaseModel* row : rows) {
            const bool withKey = key && !cls.isPrimaryKeyEmpty(*row);
            SqlStatement& statement = statementFor(withKey);
            if (!statement.ok()) {
                logError("{} fail, rc={}", "saveData", statement.rc());
                return false;
            }
            int index = 1;
            for (const auto& column : cls.columns()) {
                // Must skip exactly the column that statementFor left out, or the later values
                // would land one placeholder off.
                if (&column == key && !withKey)
                    continue;
                bindValue(statement, index++, column.field->storedValue(*row));
            }
            int rc = statement.step();
            // Makes the statement ready for the next row; rc was saved first because it is still
            // needed below.
            statement.reset();
            if (rc != SQLITE_DONE) {
                logError("{} fail, rc={}", "saveData", rc);
                return false;
            }
            if (secrets.empty())
                continue;
            // A row saved without a key takes its name from the rowid SQLite just gave it. That is
            // read here, before another insert on this connection can change it.
            const std::string rowName
                = withKey ? key->field->text(*row) : std::to_string(sqlite3_last_insert_rowid(db));
            // The row moves to this write's generation; its items of the one before go once
            // the move is committed.
            previousOf->bind(1, table);
            previousOf->bind(2, rowName);
            rc = previousOf->step();
            // No entry means generation 0, whose accounts carry no "@".
            const int64_t previous = rc == SQLITE_ROW ? previousOf->columnInt64(0) : 0;
            previousOf->reset();
            if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
                name->bind(1, table);
                name->bind(2, rowName);
                name->bind(3, generation);
                rc = name->step();
                name->reset();
            }
            if (rc != SQLITE_DONE) {
                logError("{} fail, rc={}", "saveData", rc);
                return false;
            }
            // Say row "42" moves from generation 5 to 7: "password@5/42" is listed for removal
            // after the commit and "password@7/42" is stored now. If the row was already saved in
            // this Transaction, previous equals generation, nothing is listed, and the item is
            // overwritten or, for an empty value, removed.
            for (const Column* column : secrets) {
                if (previous != generation)
                    replaced->insert(secretAccount(column->name, rowName, previous));
                std::string value = column->field->text(*row);
                std::string account = secretAccount(column->name, rowName, generation);
                // A deletion earlier in the same Transaction may have listed this very account;
                // left there, the new secret would be removed after the commit.
                replaced->erase(account);
                if (value.empty())
                    removals.push_back(std::move(account)); // written earlier in this transaction
                else
                    stores.push_back({ service, std::move(account), std::string(), std::move(value) });
            }
        }
        // Secrets are gathered and stored in one call after the row statements, so a failing row
        // stops the save before the keychain is touched.
        if (!stores.empty()) {
            if (const long status = Keychain::shared().setItems(stores); status != foundation::kKeychainSuccess) {
                logError("{} fail, keychain status = {}", "saveData", status);
                return false;
            }
        }
        if (!removals.empty()) {
            if (const long status = Keychain::shared().removeItems(service, removals); !keychainOk(status)) {
                logError("{} fail, keychain status = {}", "saveData", status);
                return false;
            }
        }
        return true;
    });
}

// condition is SQL that follows the table name, "where" included; empty means the whole table. Its
// values are bound once to find the affected rows, when there are secrets, and again to delete
// them.
bool DBManager::deleteRows(const ModelClass& cls, const std::string& condition, const Values& values)
{
    const auto& secrets = cls.secretColumns();
    const std::string& table = cls.getTableName();
    return withSession(fileOf(cls), true, !secrets.empty(), [&](Session& session) {
        session.pending->written.insert(&cls);
        sqlite3* db = session.db.get();
        // The rows' items go once the deletion is committed; until then they are the
        // committed rows' secrets.
        if (!secrets.empty()) {
            const std::string service = keychainService(session.db.fileName(), cls);
            auto& replaced = session.pending->replaced[service];
            // For the whole table the service's items are listed as they are, without parsing, so
            // those left by unfinished saves go as well.
            if (condition.empty()) {
                std::vector<KeychainItem> items;
                const long status = Keychain::shared().itemsForService(service, items);
                if (!keychainOk(status)) {
                    logError("clean {} fail, keychain status = {}", table, status);
                    return false;
                }
                for (auto& item : items)
                    replaced.insert(std::move(item.account));
                SqlStatement forget(db, std::string("delete from ") + kSecretRowsTable + " where tableName=?");
                if (const int rc = prepared(forget, { table }); rc != SQLITE_OK || forget.step() != SQLITE_DONE) {
                    logError("clean {} fail, reason = {}", table, session.db.errorText());
                    return false;
                }
            } else {
                const Column* key = cls.primaryKeyColumn();
                std::unordered_map<std::string, int64_t> generations;
                if (!secretGenerations(db, table, generations)) {
                    logError("clean {} fail, reason = {}", table, session.db.errorText());
                    return false;
                }
                // The rows are looked up before they are deleted, since afterwards nothing would
                // tell which secrets were theirs.
                SqlStatement select(
                    db, "select " + (key ? key->name : std::string("rowid")) + " from " + table + ' ' + condition);
                SqlStatement forget(
                    db, std::string("delete from ") + kSecretRowsTable + " where tableName=? and rowName=?");
                if (const int rc = prepared(select, values); rc != SQLITE_OK || !forget.ok()) {
                    logError("clean {} fail, rc = {}", table, rc == SQLITE_OK ? forget.rc() : rc);
                    return false;
                }
                int rc;
                while ((rc = select.step()) == SQLITE_ROW) {
                    const std::string row = select.columnText(0);
                    const auto it = generations.find(row);
                    for (const Column* column : secrets)
                        replaced.insert(secretAccount(column->name, row, it == generations.end() ? 0 : it->second));
                    // A row of generation 0 has no entry to delete, but its items were listed
                    // above.
                    if (it == generations.end())
                        continue;
                    forget.bind(1, table);
                    forget.bind(2, row);
                    rc = forget.step();
                    forget.reset();
                    // Leaves the loop with the failed code in rc. A loop that runs to its end has
                    // SQLITE_DONE there, so the one check below covers both.
                    if (rc != SQLITE_DONE)
                        break;
                }
                if (rc != SQLITE_DONE) {
                    logError("clean {} fail, rc = {}", table, rc);
                    return false;
                }
            }
        }
        SqlStatement statement(
            db, condition.empty() ? "delete from " + table : "delete from " + table + ' ' + condition);
        // An empty condition has no placeholders, so values must then be empty too; bindValues
        // refuses another count.
        if (const int rc = prepared(statement, values); rc != SQLITE_OK) {
            logError("clean {} fail, rc = {}", table, rc);
            return false;
        }
        if (const int rc = statement.step(); rc != SQLITE_DONE) {
            logError("clean {} fail, rc = {}", table, rc);
            return false;
        }
        return true;
    });
}

// ---- operations ----

namespace {
// A keyless table with secrets also reads each row's rowid, which names its items.
std::string selectFrom(const ModelClass& cls)
{
    const bool rowid = !cls.primaryKeyColumn() && !cls.secretColumns().empty();
    // The alias fixes the result column's name, by which loadRows looks for it; SQLite promises no
    // particular name without one. The trailing space lets callers append a condition directly.
    return (rowid ? "select rowid AS \"rowid\", * from " : "select * from ") + cls.getTableName() + ' ';
}
} // namespace

std::optional<DBManager::Models> DBManager::loadTableData(const ModelClass& cls)
{
    return loadRows(cls, selectFrom(cls) + " order by " + cls.getPrimaryKey() + " desc", {});
}

std::optional<DBManager::Models> DBManager::loadTableData(
    const ModelClass& cls, const SqlFragment& condition, const Values& values)
{
    // The condition goes in as written, so it carries its own "where" or "order by", and its
    // values are bound to placeholders.
    return loadRows(cls, selectFrom(cls) + std::string(condition.text()), values);
}

std::optional<DBManager::Models> DBManager::loadTableDataBySql(
    const ModelClass& cls, const SqlFragment& sql, const Values& values)
{
    // The query is run as given. For a class with secrets but no key column it must select rowid
    // under that name, or the secrets are not filled in.
    return loadRows(cls, std::string(sql.text()), values);
}

std::shared_ptr<BaseModel> DBManager::loadTableFirstData(
    const ModelClass& cls, const SqlFragment& condition, const Values& values)
{
    // A limit is appended, so the condition must not end with one of its own. An "order by" in it
    // decides which row is first.
    const std::string sql = condition.empty() ? selectFrom(cls) + " limit 1"
                                              : selectFrom(cls) + ' ' + std::string(condition.text()) + " limit 1";
    auto rows = loadRows(cls, sql, values);
    // Null stands for both no match and a failed load.
    return rows && !rows->empty() ? rows->front() : nullptr;
}

std::shared_ptr<BaseModel> DBManager::loadTableFirstData(const ModelClass& cls, int64_t primaryKey)
{
    auto rows = loadRows(cls, selectFrom(cls) + " where " + cls.getPrimaryKey() + "=? limit 1", { primaryKey });
    return rows && !rows->empty() ? rows->front() : nullptr;
}

bool DBManager::saveData(const BaseModel& model)
{
    // classInfo() chooses table and file, so a caller holding just a BaseModel reference still
    // saves to the right place.
    return saveRows(model.classInfo(), { &model });
}

bool DBManager::cleanTableData(const ModelClass& cls)
{
    return deleteRows(cls, {}, {});
}

bool DBManager::cleanTableData(const ModelClass& cls, int64_t primaryKey)
{
    return deleteRows(cls, "where " + cls.getPrimaryKey() + "=?", { primaryKey });
}

bool DBManager::cleanTableData(const ModelClass& cls, const SqlFragment& condition, const Values& values)
{
    return deleteRows(cls, std::string(condition.text()), values);
}

bool DBManager::isInSpeedArr(const std::string& value)
{
    static const char* const kRates[] = { "128", "256", "384", "512", "768", "1024", "1536", "2048" };
    // Compares texts, not numbers: "1024" matches, "01024" and "1024 " do not.
    return std::any_of(std::begin(kRates), std::end(kRates), [&](const char* rate) { return value == rate; });
}

std::string DBManager::getInformationItem(const std::string& itemName)
{
    if (auto item = loadTableFirstData<Informations>("where itemName=?", { itemName })) {
        std::string value = item->itemValue();
        // For the two speed items a stored value outside the list is replaced by "2048", both in
        // the answer and in the table, so this read can write.
        if ((itemName == "CALL_SPEED_WIFI" || itemName == "CALL_SPEED_4G") && !isInSpeedArr(value)) {
            value = "2048";
            saveInformationItem(itemName, value);
        }
        return value;
    }
    std::string value;
    for (const auto& [name, defaultValue] : kInformationDefaults)
        if (itemName == name)
            value = defaultValue;
    // The default is stored as well as returned, so a later change to the defaults does not reach
    // an item that was read before.
    Informations item;
    item.setItemName(itemName);
    item.setItemValue(value);
    saveData(item);
    return value;
}

void DBManager::saveInformationItem(const std::string& itemName, const std::string& value)
{
    Informations item;
    item.setItemName(itemName);
    item.setItemValue(value);
    saveData(item);
}

// ---- transactions ----

DBManager::Transaction::Transaction(const ModelClass& cls)
    : Transaction(*DBManager::sharedInstance(), cls)
{
}

DBManager::Transaction::Transaction(DBManager& manager, const ModelClass& cls)
    : manager_(&manager)
    , file_(fileOf(cls))
{
    // A transaction inside another on the same file joins it: it takes no lock or connection, has
    // no state_ of its own, and works through root_.
    if (Transaction* outer = activeTransaction(manager_, file_)) {
        root_ = outer;
        return;
    }
    root_ = this;
    state_ = std::make_unique<State>();
    // Registered before the steps that can fail. If one does, operations on this file by this
    // thread find a transaction that is not open and fail, where otherwise they would run and
    // commit separately.
    tTransactions.push_back(this);
    if (otherFileInTransaction(manager_, file_)) {
        logError("transaction refused: this thread holds a transaction on the other file");
        return;
    }
    // Prepare the file before its lock is taken (preparing may read the system file).
    const auto path = manager_->pathFor(File(file_));
    if (!path)
        return;
    // Held until close(), so operations of other threads on this file wait for the whole
    // transaction.
    state_->lock = std::unique_lock(manager_->state(File(file_)).mutex);
    state_->db = std::make_unique<Connection>(*path);
    if (!state_->db->ok()) {
        logError("{} database fail, rc = {}", file_ == kSystemFile ? "create system" : "create user", state_->db->rc());
        return;
    }
    // Takes the write lock at the start, so another connection's write is met here and not at the
    // first save.
    if (int rc = state_->db->exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        logError("begin transaction fail, rc = {}, reason = {}", rc, state_->db->errorText());
        state_->damaged = isDamaged(state_->db->get());
        // Gives up the connection and the mutex at once; the object stays registered and its
        // operations fail until it goes out of scope.
        close();
        return;
    }
    state_->open = true;
}

DBManager::Transaction::~Transaction()
{
    // A nested transaction that ends without commit(), on an early return or an exception for
    // instance, marks the outer one as failed, and the whole is rolled back.
    if (root_ != this) {
        if (!ended_)
            root_->state_->failed = true;
        return;
    }
    if (!ended_ && state_->open) {
        state_->db->exec("ROLLBACK");
        state_->keychain.reset();
    }
    // After commit() this is the second call and finds nothing left to release.
    close();
    auto it = std::find(tTransactions.begin(), tTransactions.end(), this);
    if (it != tTransactions.end())
        tTransactions.erase(it);
}

void DBManager::Transaction::close()
{
    auto& state = *state_;
    // The order matters: the keychain transaction ends first, the stamps rise, the connection
    // closes before a damaged file is copied and removed, and the mutex is released last, so no
    // other thread can open the file in between.
    state.keychain.reset(); // rolls back unless committed
    manager_->noteWritten(state.pending);
    state.pending.written.clear();
    // Copied now because the connection that holds it is closed next.
    const auto path = state.db ? std::optional(state.db->path()) : std::nullopt;
    state.db.reset();
    if (state.damaged && path) {
        manager_->setAside(*path, "an operation found it malformed");
        manager_->state(File(file_)).initialized = false;
        manager_->noteFileChanged(File(file_));
        state.damaged = false;
    }
    if (state.lock.owns_lock())
        state.lock.unlock();
    state.open = false;
}

bool DBManager::Transaction::isOpen() const
{
    // Stays true after a failed write; whether the work can still be kept shows in the result of
    // commit().
    return root_->state_->open;
}

bool DBManager::Transaction::commit()
{
    // A second call answers false, even if the first one succeeded.
    if (ended_)
        return false;
    ended_ = true;
    // A nested commit writes nothing. It answers whether the outer transaction is still good, and
    // the changes last once that one commits.
    if (root_ != this)
        return root_->state_->open && !root_->state_->failed;

    auto& state = *state_;
    auto finish = [&](bool ok) {
        if (!ok && state.open) {
            // Damage is looked for before ROLLBACK replaces the connection's error.
            state.damaged = state.damaged || isDamaged(state.db->get());
            state.db->exec("ROLLBACK");
        }
        // Done after the database commit and before close() gives up the mutex, so no other
        // operation of this manager on the file runs between the two.
        if (ok)
            manager_->removeReplacedSecrets(state.pending);
        close();
        // Unregistered here and not just in the destructor, so operations later in the same scope
        // run and commit by themselves.
        auto it = std::find(tTransactions.begin(), tTransactions.end(), this);
        if (it != tTransactions.end())
            tTransactions.erase(it);
        return ok;
    };
    if (!state.open || state.failed)
        return finish(false);
    // The new generation's secrets first: until the rows naming it are committed they are
    // named by nothing, and the old ones stay.
    if (state.keychain && !state.keychain->commit()) {
        logError("keychain commit fail");
        return finish(false);
    }
    // As in withSession, a failure leaves the new secrets under a generation no row names, and a
    // later sweep removes them.
    if (int rc = state.db->exec("COMMIT"); rc != SQLITE_OK) {
        logError("commit fail, rc = {}, reason = {}", rc, state.db->errorText());
        return finish(false);
    }
    return finish(true);
}
