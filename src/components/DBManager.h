#pragma once

#include "components/BaseModel.h"
#include "components/SqlFragment.h"
#include "components/SqlValue.h"

#include <atomic>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The client's local store: the system file "dravik_system.db" (the signed-in account) and
// one file per account ("dravik_user_8_<id>.db") in the documents folder. Tables are made
// and migrated from the model classes; rows are loaded, saved and deleted by model class.
//
// Every operation opens its own connection and closes it before returning, unless it runs
// inside a Transaction on its file. Conditions are statement text written in the source
// (SqlFragment) with "?" placeholders; their values are always bound. Secret fields are
// kept in the keychain, one item per row and field, and travel with their rows: a write
// stores its secrets under a new generation, which the file's table of secret rows names
// in the same commit as the rows, so that a kill at any moment leaves each row with the
// secrets it was committed with. Items no row names are removed after the commit, and at
// the next start when a kill came first. A file found damaged (at open, or by an answer
// that it is malformed) is kept aside as a stamped copy and replaced with an empty one.
// Failures are logged; callers get nothing, an empty result or false.
class DBManager {
public:
    using Models = std::vector<std::shared_ptr<BaseModel>>;
    using Values = std::vector<SqlValue>;
    // Database key -> the model classes of that file, in preparation order.
    using DBDefine = std::map<std::string, std::vector<const ModelClass*>>;

    static constexpr const char* kSystemDBKey = "dravik_system";
    static constexpr const char* kUserDBKey = "dravik_user_8";

    static std::shared_ptr<DBManager> sharedInstance();
    // The two files and their classes.
    static DBDefine generateDBDefine();

    // A manager of its own (a new process, as far as the files can tell); the application
    // uses sharedInstance().
    explicit DBManager(DBDefine dbDef = generateDBDefine());
    ~DBManager();
    DBManager(const DBManager&) = delete;
    DBManager& operator=(const DBManager&) = delete;

    // All rows, primary key descending.
    std::optional<Models> loadTableData(const ModelClass& cls);
    // "select * from <table> <condition>".
    std::optional<Models> loadTableData(const ModelClass& cls, const SqlFragment& condition, const Values& values = {});
    // A whole statement, run on the class's file. Secrets are restored for rows whose key
    // column (or, in a keyless table, a column named "rowid") is in the result.
    std::optional<Models> loadTableDataBySql(const ModelClass& cls, const SqlFragment& sql, const Values& values = {});
    std::shared_ptr<BaseModel> loadTableFirstData(
        const ModelClass& cls, const SqlFragment& condition = {}, const Values& values = {});
    std::shared_ptr<BaseModel> loadTableFirstData(const ModelClass& cls, int64_t primaryKey);

    // "replace into": a row with the same key is replaced; keyless tables add a row.
    bool saveData(const BaseModel& model);
    // All rows or none, in list order. Every element must be of class cls.
    template <class M>
    bool saveData(const std::vector<std::shared_ptr<M>>& list, const ModelClass& cls = M::modelClass())
    {
        std::vector<const BaseModel*> rows;
        rows.reserve(list.size());
        for (const auto& model : list)
            rows.push_back(model.get());
        return saveRows(cls, rows);
    }

    bool cleanTableData(const ModelClass& cls);
    bool cleanTableData(const ModelClass& cls, int64_t primaryKey);
    bool cleanTableData(const ModelClass& cls, const SqlFragment& condition, const Values& values = {});

    // A settings item's value; an item never stored gets its default, which is stored.
    std::string getInformationItem(const std::string& itemName);
    void saveInformationItem(const std::string& itemName, const std::string& value);
    void saveInformationItem(const std::string& itemName, const char* value)
    {
        saveInformationItem(itemName, std::string(value ? value : ""));
    }
    template <std::integral T> void saveInformationItem(const std::string& itemName, T value)
    {
        if constexpr (std::same_as<T, bool>)
            saveInformationItem(itemName, std::string(value ? "1" : "0"));
        else
            saveInformationItem(itemName, std::to_string(value));
    }

    // A number that changes whenever the class's rows may have changed since it was read:
    // at every committed or rolled-back write to its table, and whenever its file is
    // prepared, replaced or forgotten. Equal stamps, read before two readings, mean the
    // same rows.
    uint64_t writeStamp(const ModelClass& cls);

    // The next per-account operation reads the account from the system file again.
    void enterLogoffState();
    // Test hook: forgets both prepared files, so the next operation prepares them in the
    // current sandbox (tests give each case a sandbox of its own).
    void resetForTesting();

    // Typed forms of the operations above.
    template <class M> std::optional<std::vector<std::shared_ptr<M>>> loadTableData()
    {
        return typed<M>(loadTableData(M::modelClass()));
    }
    template <class M>
    std::optional<std::vector<std::shared_ptr<M>>> loadTableData(
        const SqlFragment& condition, const Values& values = {})
    {
        return typed<M>(loadTableData(M::modelClass(), condition, values));
    }
    template <class M>
    std::optional<std::vector<std::shared_ptr<M>>> loadTableDataBySql(const SqlFragment& sql, const Values& values = {})
    {
        return typed<M>(loadTableDataBySql(M::modelClass(), sql, values));
    }
    template <class M>
    std::shared_ptr<M> loadTableFirstData(const SqlFragment& condition = {}, const Values& values = {})
    {
        return std::static_pointer_cast<M>(loadTableFirstData(M::modelClass(), condition, values));
    }
    template <class M> std::shared_ptr<M> loadTableFirstData(int64_t primaryKey)
    {
        return std::static_pointer_cast<M>(loadTableFirstData(M::modelClass(), primaryKey));
    }
    template <class M> bool cleanTableData() { return cleanTableData(M::modelClass()); }
    template <class M> bool cleanTableData(int64_t primaryKey) { return cleanTableData(M::modelClass(), primaryKey); }
    template <class M> bool cleanTableData(const SqlFragment& condition, const Values& values = {})
    {
        return cleanTableData(M::modelClass(), condition, values);
    }

    // Several operations on one file that commit or roll back together: one connection,
    // one hold of the file's lock, and the matching keychain writes in one keychain
    // transaction. Operations on that file from this thread join it until it ends; it
    // rolls back unless commit() is called. Keep it short: compute first, then write.
    // While it is open, operations from this thread on the other file fail.
    class Transaction {
    public:
        explicit Transaction(const ModelClass& cls);
        Transaction(DBManager& manager, const ModelClass& cls);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // True when everything written in the scope is stored; false when it was rolled
        // back (an operation in it failed, or the commit did). An inner scope of the same
        // file only answers whether the whole is still sound.
        bool commit();
        // The file could be opened and the transaction began.
        bool isOpen() const;

    private:
        friend class DBManager;
        struct State;
        // Ends the outermost scope's hold of the file, setting a damaged file aside.
        void close();
        DBManager* manager_;
        int file_;
        Transaction* root_ = nullptr; // the outermost scope of this file on this thread
        std::unique_ptr<State> state_; // only in the outermost scope
        bool ended_ = false;
    };

private:
    enum File : int { kSystemFile = 0, kUserFile = 1 };
    struct FileState {
        std::mutex mutex;
        std::atomic<bool> initialized { false };
    };
    class Connection;
    struct Pending;
    struct Session;

    template <class M> static std::optional<std::vector<std::shared_ptr<M>>> typed(std::optional<Models> models)
    {
        if (!models)
            return std::nullopt;
        std::vector<std::shared_ptr<M>> out;
        out.reserve(models->size());
        for (auto& model : *models)
            out.push_back(std::static_pointer_cast<M>(std::move(model)));
        return out;
    }

    static Transaction* activeTransaction(const DBManager* manager, int file);
    static bool otherFileInTransaction(const DBManager* manager, int file);
    static File fileOf(const ModelClass& cls) { return cls.isInSystemDB() ? kSystemFile : kUserFile; }
    FileState& state(File file) { return file == kSystemFile ? systemDB_ : userDB_; }

    std::filesystem::path databaseDirectory() const;
    std::optional<std::filesystem::path> pathFor(File file);
    bool prepareSystemDB();
    bool prepareUserDB();
    std::optional<int64_t> currentAccountId();
    bool updateDBTables(const std::vector<const ModelClass*>& classes, Connection& db);
    bool updateTable(const ModelClass& cls, Connection& db);
    // The file's connection after the checks of a first open: an empty or damaged file is
    // set aside first. None when it cannot be opened.
    std::unique_ptr<Connection> openStore(File file, const std::filesystem::path& path);
    void setAside(const std::filesystem::path& path, const char* why);
    // Removes the keychain items of the file's classes that no committed row names.
    void sweepSecrets(const std::vector<const ModelClass*>& classes, Connection& db);
    // After a commit: the items of the generations it replaced.
    void removeReplacedSecrets(Pending& pending);
    std::string keychainService(const std::string& fileName, const ModelClass& cls) const;

    // Runs body on a connection to the file: the thread's transaction's, or one opened for
    // this call. A write runs in a transaction of its own when it is not in one.
    template <class Body> bool withSession(File file, bool write, bool keychain, Body&& body);

    std::optional<Models> loadRows(const ModelClass& cls, const std::string& sql, const Values& values);
    bool saveRows(const ModelClass& cls, const std::vector<const BaseModel*>& rows);
    bool deleteRows(const ModelClass& cls, const std::string& condition, const Values& values);

    static bool isInSpeedArr(const std::string& value);

    // After a write ended (committed or not): the stamps of the tables it wrote.
    void noteWritten(const Pending& pending);
    void noteFileChanged(File file);

    DBDefine dbDef_;
    FileState systemDB_;
    FileState userDB_;
    mutable std::mutex pathMutex_; // guards the two paths
    std::filesystem::path systemDBPath_;
    std::filesystem::path userDBPath_;
    std::mutex stampMutex_; // guards the stamps
    uint64_t lastStamp_ = 0;
    uint64_t fileStamps_[2] = { 0, 0 };
    std::map<std::pair<int, std::string>, uint64_t> tableStamps_;
};
