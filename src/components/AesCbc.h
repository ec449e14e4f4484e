#pragma once

#include <optional>
#include <string>

// AES-128-CBC over a text's UTF-8 bytes followed by 1 to 16 zero bytes up to the next whole
// block (a full block of zeros when the length is already a multiple of 16), no other
// padding, as standard Base64 with "=" padding.
//
// The key and the initialisation vector are the configuration values "Gkey" and "GIv",
// read at every call (a configuration given at start overrides the bundle's). Each text's
// UTF-8 bytes are zero-filled to 16; a longer value is cut to its first 16 bytes, with a
// warning in the log. Neither value nor any text passed in is ever logged.
//
// Stateless; callable from any thread.
namespace AesCbc {

// None when the cipher fails.
std::optional<std::string> encrypt(const std::string& text);
// The inverse, with the filling zeros left at the end of the text. None for text that is
// no Base64, no whole blocks or no UTF-8, or when the cipher fails.
std::optional<std::string> decrypt(const std::string& base64);

inline constexpr const char* kKeyInfoKey = "Gkey";
inline constexpr const char* kIvInfoKey = "GIv";

} // namespace AesCbc
