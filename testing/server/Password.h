#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace emulator {

// The two forms in which a client may send a sign-in password, and the digest the server
// keeps. Nothing here logs or keeps a password.
namespace password {

// Lower-case hexadecimal SHA-1 of the bytes (40 digits): the form the server keeps, the
// engine's own encoding of a password and the form of the password-change bodies.
std::string sha1Hex(std::string_view bytes);

// The AES form: standard Base64 (with padding) of AES-128-CBC over the password's UTF-8
// bytes followed by 1 to 16 zero bytes up to the next multiple of 16, no other padding.
// Key and initialisation vector are texts whose UTF-8 bytes, cut or zero-filled to 16,
// are the cipher's. Gives the clear password, or none when the text is not of this form.
std::optional<std::string> decryptAes(std::string_view base64, std::string_view key, std::string_view iv);

// Whether a sent password (either form) is the one whose digest is kept, in time that
// does not depend on where the texts differ.
bool matches(std::string_view sent, std::string_view keptSha1, std::string_view key, std::string_view iv);

// Equality of two texts in time that depends only on their lengths.
bool sameText(std::string_view a, std::string_view b);

// Whether the text is a SHA-1 digest in hexadecimal (either case).
bool isSha1Hex(std::string_view text);

} // namespace password

} // namespace emulator
