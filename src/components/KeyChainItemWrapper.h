#pragma once

#include <string>

// One generic-password item of the keychain, named by its identifier: read when the
// wrapper is made, written back when an attribute is set.
class KeyChainItemWrapper {
public:
    explicit KeyChainItemWrapper(std::string identifier);

    // The item's account attribute; empty when the item is missing.
    const std::string& account() const { return account_; }
    // Stores the value as the account attribute, making the item when it is missing.
    // False (logged) when the keychain refuses.
    bool setAccount(const std::string& value);

    // The device identifier: 10 decimal digits made once per device (the item
    // "TolvariPhoneKey") and the same on every later call. Calls are serialised, so a fresh
    // device makes exactly one number.
    static std::string getKeychain();

    static constexpr const char* kDeviceIdentifierItem = "TolvariPhoneKey";

private:
    std::string identifier_;
    std::string account_;
    bool exists_ = false;
};
