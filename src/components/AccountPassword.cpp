/*
 * Passwords live in keychain items addressed by a fixed service name plus the account id in
 * decimal. Storing builds that address itself, while loading and removing take it from one shared
 * query, so the two spellings must change together. Ids of 0 or below are turned away before the
 * keychain is touched.
 */
#include "components/AccountPassword.h"

#include "components/QNLogWrapper.h"
#include "platform/foundation/Keychain.h"

using foundation::Keychain;
using foundation::KeychainItem;
using foundation::KeychainQuery;

namespace {

// Must match the item written by store(): account 42 is looked up as kService with account "42".
KeychainQuery queryFor(int64_t accountId)
{
    KeychainQuery query;
    query.service = AccountPassword::kService;
    query.account = std::to_string(accountId);
    return query;
}

} // namespace

bool AccountPassword::store(int64_t accountId, const std::string& password)
{
    if (accountId <= 0) {
        QNLogWrapper::logError("sign-in password not kept: no account");
        return false;
    }
    const long status
        = Keychain::shared().setItems({ KeychainItem { kService, std::to_string(accountId), {}, password } });
    if (status != foundation::kKeychainSuccess) {
        QNLogWrapper::logError("sign-in password of account " + std::to_string(accountId)
            + " not kept, keychain status = " + std::to_string(status));
        return false;
    }
    return true;
}

std::optional<std::string> AccountPassword::load(int64_t accountId)
{
    if (accountId <= 0)
        return std::nullopt;
    std::vector<KeychainItem> items;
    const long status = Keychain::shared().copyMatching(queryFor(accountId), items);
    // Success with an empty list also counts as not found, which keeps front() below off an empty
    // vector. Neither case is logged.
    if (status == foundation::kKeychainItemNotFound || (status == foundation::kKeychainSuccess && items.empty()))
        return std::nullopt;
    if (status != foundation::kKeychainSuccess) {
        QNLogWrapper::logError("sign-in password of account " + std::to_string(accountId)
            + " not read, keychain status = " + std::to_string(status));
        return std::nullopt;
    }
    return items.front().data;
}

bool AccountPassword::remove(int64_t accountId)
{
    if (accountId <= 0)
        return true;
    const long status = Keychain::shared().remove(queryFor(accountId));
    // Not found counts as removed, so repeating the call for one account still returns true.
    if (status != foundation::kKeychainSuccess && status != foundation::kKeychainItemNotFound) {
        QNLogWrapper::logError("sign-in password of account " + std::to_string(accountId)
            + " not removed, keychain status = " + std::to_string(status));
        return false;
    }
    return true;
}
