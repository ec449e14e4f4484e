#include "platform/foundation/Keychain.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SqlDatabase.h"
#include "platform/foundation/SqlStatement.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "keychain.db";

void bindItem(SqlStatement& st, const KeychainItem& item)
{
    st.bind(1, item.service);
    st.bind(2, item.account);
    st.bind(3, item.generic);
    st.bindBlob(4, item.data);
}

// Binds the values in order from the index on.
void bindAll(SqlStatement& st, int index, const std::vector<std::string>& values)
{
    for (const auto& value : values)
        st.bind(index++, value);
}

// The WHERE clause of a query and its values, in binding order. Values are always bound,
// never written into the statement text.
struct Filter {
    std::string where;
    std::vector<std::string> values;
};

Filter filterFor(const KeychainQuery& query)
{
    Filter f;
    auto add = [&](const char* column, const std::optional<std::string>& value, bool foldCase) {
        if (!value)
            return;
        f.where += f.where.empty() ? " WHERE " : " AND ";
        f.where += column;
        f.where += foldCase ? " = ? COLLATE NOCASE" : " = ?";
        f.values.push_back(*value);
    };
    add("service", query.service, false);
    add("account", query.account, query.caseInsensitive);
    add("generic", query.generic, query.caseInsensitive);
    return f;
}

// Makes the file readable by its owner only, creating it when missing.
bool preparePrivateFile(const fs::path& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        spdlog::error("keychain: cannot open {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 07777) != 0600)
        ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ok)
        spdlog::error("keychain: {} is not a private file of this user", path.string());
    return ok;
}

} // namespace

struct Keychain::Impl {
    mutable std::recursive_mutex mutex;
    std::optional<SqlDatabase> db;
    fs::path path;
    // Transaction state; only the thread that holds the mutex for an open transaction sees
    // a depth above 0.
    int depth = 0;
    bool doomed = false;
    bool began = false;
    bool damaged = false; // an answer said the file is damaged; see recoverIfDamaged

    ~Impl() { close(); }

    void close()
    {
        db.reset();
        path.clear();
    }

    bool exec(const char* sql)
    {
        int rc = db->exec(sql);
        if (rc != SQLITE_OK) {
            damaged = damaged || isSqliteDamage(rc);
            spdlog::error("keychain: {} failed: {}", sql, db->errorText());
            return false;
        }
        return true;
    }

    int openAt(const fs::path& file)
    {
        if (!preparePrivateFile(file))
            return SQLITE_CANTOPEN;
        db.emplace(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
        int rc = db->rc();
        if (rc != SQLITE_OK) {
            db.reset();
            return rc;
        }
        db->setBusyTimeout(5000);
        // The table and its index in one transaction: a new file is synced once, not twice.
        rc = db->exec("PRAGMA secure_delete = ON;"
                      "BEGIN;"
                      "CREATE TABLE IF NOT EXISTS items("
                      " service TEXT NOT NULL, account TEXT NOT NULL, generic TEXT NOT NULL DEFAULT '',"
                      " data BLOB NOT NULL, PRIMARY KEY(service, account));"
                      "CREATE INDEX IF NOT EXISTS items_generic ON items(generic);"
                      "COMMIT;");
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db->get()))
            db->exec("ROLLBACK");
        // A damaged page deep in the file would otherwise fail every later query.
        if (rc == SQLITE_OK && !sqlitePassesQuickCheck(db->get()))
            rc = SQLITE_CORRUPT;
        if (rc != SQLITE_OK)
            db.reset();
        return rc;
    }

    // Keeps the damaged file for recovery (a stamped copy, so a later damage keeps the
    // earlier one) and removes it, so that the next open starts an empty store.
    bool setAside(const fs::path& file, const char* why)
    {
        std::optional<fs::path> aside = FileManager::keepAside(file);
        bool removed = false;
        if (aside)
            removed = removeSqliteFile(file);
        spdlog::error("keychain: {} is damaged ({}); kept aside as {}; starting an empty keychain", file.string(),
            why, aside ? aside->string() : std::string("nothing (the copy failed)"));
        return removed;
    }

    // The open connection, opened on first use in the current sandbox.
    SqlDatabase* connection()
    {
        if (db)
            return &*db;
        const fs::path folder = Sandbox::keychainFolder();
        if (!Sandbox::ensurePrivateFolder(folder))
            return nullptr;
        const fs::path file = folder / kFileName;
        // An empty file would open as an empty store, every secret silently gone.
        std::error_code ec;
        if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec && !setAside(file, "empty file"))
            return nullptr;
        int rc = openAt(file);
        if (isSqliteDamage(rc))
            rc = setAside(file, sqlite3_errstr(rc)) ? openAt(file) : rc;
        if (rc != SQLITE_OK) {
            spdlog::error("keychain: cannot open {}: {}", file.string(), sqlite3_errstr(rc));
            return nullptr;
        }
        path = file;
        return &*db;
    }

    // Whether the store has never been written in this sandbox: a read then finds nothing
    // without making the file (a first launch reads before anything is kept).
    bool neverWritten()
    {
        std::lock_guard lock(mutex);
        if (db || depth > 0)
            return false;
        // A folder that is not one is left to the open to report.
        const fs::path folder = Sandbox::keychainFolder();
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(folder, ec);
        if (status.type() == fs::file_type::not_found)
            return true;
        if (ec || !fs::is_directory(status))
            return false;
        return fs::symlink_status(folder / kFileName, ec).type() == fs::file_type::not_found;
    }

    // After an answer that the file is damaged: the connection goes (at once, or when a
    // statement still open on it goes) and the file is set aside, so the next operation
    // starts an empty store. A transaction open on it fails.
    void recoverIfDamaged()
    {
        if (!damaged)
            return;
        damaged = false;
        const fs::path file = path;
        close();
        if (depth > 0)
            began = false;
        if (!file.empty())
            setAside(file, "an operation found it malformed");
    }

    // The connection for an operation; none when the transaction it belongs to could not
    // begin, so that its work is not written outside the transaction.
    SqlDatabase* forWork()
    {
        if (depth > 0 && !began)
            return nullptr;
        return connection();
    }

    long failure(const char* operation, int rc)
    {
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            return kKeychainDuplicateItem;
        damaged = damaged || isSqliteDamage(rc);
        spdlog::error("keychain: {} failed: {}", operation, db ? db->errorText() : sqlite3_errstr(rc));
        return kKeychainIO;
    }

    void begin()
    {
        if (depth++ > 0)
            return;
        doomed = false;
        began = connection() && exec("BEGIN IMMEDIATE");
        recoverIfDamaged();
    }

    // Ends one scope; answers whether the work of the whole transaction is (or will be) kept.
    bool end(bool commit)
    {
        if (!commit)
            doomed = true;
        if (--depth > 0)
            return !doomed;
        bool kept = false;
        if (began && db) {
            if (!doomed && exec("COMMIT"))
                kept = true;
            else if (!sqlite3_get_autocommit(db->get()))
                exec("ROLLBACK");
        }
        began = false;
        doomed = false;
        recoverIfDamaged();
        return kept;
    }

    // Runs work on the statement for sql with the store locked: kKeychainIO without a
    // connection, the failure when the statement does not compile.
    template <class Work> long withStatement(const char* operation, const std::string& sql, Work&& work)
    {
        std::lock_guard lock(mutex);
        SqlDatabase* conn = forWork();
        if (!conn)
            return kKeychainIO;
        long status;
        {
            SqlStatement st(conn->get(), sql);
            status = st.ok() ? work(st) : failure(operation, st.rc());
        }
        recoverIfDamaged();
        return status;
    }

    // Runs a statement that changes rows; answers SQLITE_DONE or the error, and the count.
    int change(SqlStatement& st, int& changed)
    {
        int rc = st.step();
        changed = rc == SQLITE_DONE ? sqlite3_changes(db->get()) : 0;
        return rc;
    }
};

Keychain& Keychain::shared()
{
    static Keychain* keychain = new Keychain(); // outlives every thread that may use it
    return *keychain;
}

Keychain::Keychain()
    : impl_(std::make_unique<Impl>())
{
}
Keychain::~Keychain() = default;

long Keychain::add(const KeychainItem& item)
{
    return impl_->withStatement(
        "add", "INSERT INTO items(service, account, generic, data) VALUES(?, ?, ?, ?)", [&](SqlStatement& st) -> long {
            bindItem(st, item);
            int rc = st.step();
            return rc == SQLITE_DONE ? kKeychainSuccess : impl_->failure("add", rc);
        });
}

long Keychain::update(const KeychainQuery& query, const std::string& data, const std::optional<std::string>& account)
{
    Filter f = filterFor(query);
    return impl_->withStatement("update",
        std::string("UPDATE items SET data = ?") + (account ? ", account = ?" : "") + f.where,
        [&](SqlStatement& st) -> long {
            int index = 1;
            st.bindBlob(index++, data);
            if (account)
                st.bind(index++, *account);
            bindAll(st, index, f.values);
            int changed = 0;
            int rc = impl_->change(st, changed);
            if (rc != SQLITE_DONE)
                return impl_->failure("update", rc);
            return changed > 0 ? kKeychainSuccess : kKeychainItemNotFound;
        });
}

long Keychain::copyMatching(const KeychainQuery& query, std::vector<KeychainItem>& out)
{
    out.clear();
    if (impl_->neverWritten())
        return kKeychainItemNotFound;
    Filter f = filterFor(query);
    return impl_->withStatement("query",
        "SELECT service, account, generic, data FROM items" + f.where + " ORDER BY rowid"
            + (query.matchAll ? "" : " LIMIT 1"),
        [&](SqlStatement& st) -> long {
            bindAll(st, 1, f.values);
            int rc;
            while ((rc = st.step()) == SQLITE_ROW)
                out.push_back({ st.columnBlob(0), st.columnBlob(1), st.columnBlob(2), st.columnBlob(3) });
            if (rc != SQLITE_DONE) {
                out.clear();
                return impl_->failure("query", rc);
            }
            return out.empty() ? kKeychainItemNotFound : kKeychainSuccess;
        });
}

long Keychain::remove(const KeychainQuery& query)
{
    Filter f = filterFor(query);
    return impl_->withStatement("remove", "DELETE FROM items" + f.where, [&](SqlStatement& st) -> long {
        bindAll(st, 1, f.values);
        int changed = 0;
        int rc = impl_->change(st, changed);
        if (rc != SQLITE_DONE)
            return impl_->failure("remove", rc);
        return changed > 0 ? kKeychainSuccess : kKeychainItemNotFound;
    });
}

long Keychain::setItems(const std::vector<KeychainItem>& items)
{
    if (items.empty())
        return kKeychainSuccess;
    Transaction transaction;
    return impl_->withStatement("store",
        "INSERT INTO items(service, account, generic, data) VALUES(?, ?, ?, ?)"
        " ON CONFLICT(service, account) DO UPDATE SET generic = excluded.generic, data = excluded.data",
        [&](SqlStatement& st) -> long {
            for (const auto& item : items) {
                bindItem(st, item);
                int rc = st.step();
                if (rc != SQLITE_DONE)
                    return impl_->failure("store", rc);
                st.reset();
            }
            return transaction.commit() ? kKeychainSuccess : kKeychainIO;
        });
}

long Keychain::removeItems(const std::string& service, const std::vector<std::string>& accounts)
{
    if (accounts.empty())
        return kKeychainSuccess;
    Transaction transaction;
    return impl_->withStatement(
        "remove", "DELETE FROM items WHERE service = ? AND account = ?", [&](SqlStatement& st) -> long {
            int removed = 0;
            for (const auto& account : accounts) {
                st.bind(1, service);
                st.bind(2, account);
                int changed = 0;
                int rc = impl_->change(st, changed);
                if (rc != SQLITE_DONE)
                    return impl_->failure("remove", rc);
                removed += changed;
                st.reset();
            }
            if (!transaction.commit())
                return kKeychainIO;
            return removed > 0 ? kKeychainSuccess : kKeychainItemNotFound;
        });
}

long Keychain::itemsForService(const std::string& service, std::vector<KeychainItem>& out)
{
    KeychainQuery query;
    query.service = service;
    query.matchAll = true;
    return copyMatching(query, out);
}

Keychain::Transaction::Transaction()
{
    Keychain::shared().impl_->mutex.lock(); // held until this scope ends
    Keychain::shared().impl_->begin();
}

Keychain::Transaction::~Transaction()
{
    Impl& impl = *Keychain::shared().impl_;
    if (!done_)
        impl.end(false);
    impl.mutex.unlock();
}

bool Keychain::Transaction::commit()
{
    if (done_)
        return false;
    done_ = true;
    return Keychain::shared().impl_->end(true);
}

void Keychain::reset()
{
    std::lock_guard lock(impl_->mutex);
    impl_->close();
}

fs::path Keychain::filePath() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->path.empty() ? Sandbox::keychainFolder() / kFileName : impl_->path;
}

} // namespace foundation
