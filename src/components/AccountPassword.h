#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The password typed at sign-in, kept in the keychain: one item per account, replaced at
// each sign-in. Every writer (the sign-ins and the password changes) and every reader (the
// silent re-sign-in, the sign-in form) goes through here; the account record's own
// `password` field and column stay empty. An account id of 0 or below names no account:
// nothing is stored and nothing is found.
class AccountPassword {
public:
    // Replaces the account's item. False (logged, without the password) when the keychain
    // refuses or the id names no account.
    static bool store(int64_t accountId, const std::string& password);
    // The account's password; none when no item is kept.
    static std::optional<std::string> load(int64_t accountId);
    // Forgets the account's password; true when none is kept afterwards.
    static bool remove(int64_t accountId);

    static constexpr const char* kService = "fenwa.signin.password";
};
