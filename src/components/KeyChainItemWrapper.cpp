/*
 * Keeps a piece of text in the account attribute of a keychain item and uses that to hold a
 * lasting device number. Making a wrapper looks the item up once; after that account() answers
 * from memory, and setAccount writes to the keychain first and to memory second. getKeychain ties
 * these together under a lock: read, and only when the account is empty, draw random digits and
 * store them.
 */
#include "components/KeyChainItemWrapper.h"

#include "components/QNLogWrapper.h"
#include "platform/foundation/Keychain.h"

#include <openssl/rand.h>

#include <mutex>
#include <random>
#include <vector>

namespace {

// Matches on the service alone, the attribute setAccount fills with the identifier when it adds an
// item.
foundation::KeychainQuery queryFor(const std::string& identifier)
{
    foundation::KeychainQuery query;
    query.service = identifier;
    return query;
}

// Ten digits, each uniform over 0..9, from the system's cryptographic generator.
std::string randomDigits(size_t count)
{
    std::string digits;
    // Rejected bytes add no digit, so another round of 32 may be needed.
    while (digits.size() < count) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) {
            std::random_device device; // the kernel's generator as well
            for (auto& byte : bytes)
                byte = static_cast<unsigned char>(device());
        }
        for (unsigned char byte : bytes) {
            // 250 is the largest multiple of 10 below 256: bytes above it would favour 0..5.
            if (byte < 250 && digits.size() < count)
                digits.push_back(static_cast<char>('0' + byte % 10));
        }
    }
    return digits;
}

} // namespace

KeyChainItemWrapper::KeyChainItemWrapper(std::string identifier)
    : identifier_(std::move(identifier))
{
    std::vector<foundation::KeychainItem> items;
    // A successful lookup that returns no items counts as missing, so the next setAccount adds
    // instead of updating.
    if (foundation::Keychain::shared().copyMatching(queryFor(identifier_), items) == foundation::kKeychainSuccess
        && !items.empty()) {
        exists_ = true;
        account_ = items.front().account;
    }
}

bool KeyChainItemWrapper::setAccount(const std::string& value)
{
    auto& keychain = foundation::Keychain::shared();
    long status;
    if (exists_) {
        status = keychain.update(queryFor(identifier_), std::string(), value);
    } else {
        foundation::KeychainItem item;
        item.service = identifier_;
        item.generic = identifier_;
        item.account = value;
        status = keychain.add(item);
    }
    if (status != foundation::kKeychainSuccess) {
        QNLogWrapper::logError("Keychain item could not be stored, status " + std::to_string(status));
        return false;
    }
    // Memory changes only after the keychain has accepted the value, so a refused store leaves
    // account() as it was.
    exists_ = true;
    account_ = value;
    return true;
}

std::string KeyChainItemWrapper::getKeychain()
{
    static std::mutex mutex;
    // The lock covers the read as well as the store; otherwise two first callers could both see an
    // empty account and draw different numbers.
    std::lock_guard lock(mutex);
    KeyChainItemWrapper item(kDeviceIdentifierItem);
    if (item.account().empty())
        item.setAccount(randomDigits(10));
    return item.account();
}
