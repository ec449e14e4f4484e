#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// Status codes of the platform's keychain services.
enum KeychainStatus : long {
    kKeychainSuccess = 0,
    kKeychainItemNotFound = -25300,
    kKeychainDuplicateItem = -25299,
    kKeychainParam = -50,
    kKeychainIO = -36,
};

// A generic-password item. service + account identify it; generic is a free attribute
// that queries may match on.
struct KeychainItem {
    std::string service;
    std::string account;
    std::string generic;
    std::string data; // the secret bytes
};

// An attribute left unset matches every item. Matching on generic or account ignores the
// case of ASCII letters when caseInsensitive is set; service always matches exactly.
struct KeychainQuery {
    std::optional<std::string> service;
    std::optional<std::string> account;
    std::optional<std::string> generic;
    bool caseInsensitive = false; // for generic and account matches
    bool matchAll = false; // false: at most one item
};

// The keychain stand-in: an SQLite file in the sandbox's keychain folder (0700), the file
// itself 0600. Secrets never reach a log. Thread-safe.
// Items are identified by service and account; results come in the order the items were
// first added.
class Keychain {
public:
    static Keychain& shared();

    long add(const KeychainItem& item); // duplicate -> kKeychainDuplicateItem
    // Every matched item gets the data (and the account, when given); none matched ->
    // kKeychainItemNotFound; an account already taken -> kKeychainDuplicateItem.
    long update(const KeychainQuery& query, const std::string& data, const std::optional<std::string>& account = {});
    // Replaces out with the matched items (the first only unless matchAll); none matched ->
    // kKeychainItemNotFound.
    long copyMatching(const KeychainQuery& query, std::vector<KeychainItem>& out);
    long remove(const KeychainQuery& query); // every match; none -> kKeychainItemNotFound

    // Batch forms: many items in one transaction.
    long setItems(const std::vector<KeychainItem>& items); // add or replace each
    // Accounts without an item are skipped; kKeychainItemNotFound only when none had one.
    long removeItems(const std::string& service, const std::vector<std::string>& accounts);
    // Every item of a service, in one query; none -> kKeychainItemNotFound.
    long itemsForService(const std::string& service, std::vector<KeychainItem>& out);

    // A transaction that several operations on this thread share; commits when the
    // outermost scope ends with commit(), rolls back otherwise. An inner scope that ends
    // without commit() dooms the whole transaction: the outermost commit() then rolls back
    // and answers false. While a transaction is open, other threads' operations wait.
    // Take it after any lock that those operations' callers may hold while they call in.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        bool commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        bool done_ = false;
    };

    // Forgets the open file (the sandbox changed).
    void reset();

    // The file in use (in the current sandbox's keychain folder).
    std::filesystem::path filePath() const;

    ~Keychain();

private:
    Keychain();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace foundation
