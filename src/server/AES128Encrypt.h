#pragma once

#include "components/AesCbc.h"

#include <optional>
#include <string>

// The AES form of the sign-in password (components/AesCbc.h): AES-128-CBC with zero filling,
// as Base64, under the configuration values "Gkey" and "GIv".
//
// Stateless; callable from any thread.
namespace AES128Encrypt {

// None when the cipher fails.
std::optional<std::string> AES128Encrypt(const std::string& text);
// The inverse, with the filling zeros left at the end of the text. None for text that is
// no Base64, no whole blocks or no UTF-8, or when the cipher fails.
std::optional<std::string> AES128Decrypt(const std::string& base64);

inline constexpr const char* kKeyInfoKey = AesCbc::kKeyInfoKey;
inline constexpr const char* kIvInfoKey = AesCbc::kIvInfoKey;

} // namespace AES128Encrypt
