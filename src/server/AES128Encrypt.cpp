/*
 * Thin entry points handing both directions of the password cipher unchanged to AesCbc, stateless
 * themselves.
 */
#include "server/AES128Encrypt.h"

namespace AES128Encrypt {

std::optional<std::string> AES128Encrypt(const std::string& text)
{
    return AesCbc::encrypt(text);
}

std::optional<std::string> AES128Decrypt(const std::string& base64)
{
    return AesCbc::decrypt(base64);
}

} // namespace AES128Encrypt
