/*
 * Checks a password as sent by a client against a kept SHA-1 digest in hex. Two forms are
 * accepted: the hex digest itself, or Base64 text of the password encrypted with AES-128-CBC and
 * filled up with zero bytes. matches() is where they meet: it compares the first directly, and
 * decrypts, hashes and compares the second. Malformed input gives an empty optional or false, not
 * an exception.
 */
#include "server/Password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace emulator::password {

namespace {

// AES-128 needs exactly 16 bytes for key and vector. The array starts zeroed, so a shorter text is
// zero-filled, and a longer one is cut.
std::array<unsigned char, 16> keyBytes(std::string_view text)
{
    std::array<unsigned char, 16> bytes {};
    for (size_t i = 0; i < bytes.size() && i < text.size(); ++i)
        bytes[i] = static_cast<unsigned char>(text[i]);
    return bytes;
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // '=' ends up here too, so a padding sign anywhere but in the counted places at the end makes
    // the decoding fail.
    return -1;
}

// Strict RFC 4648 decoding: the standard alphabet, padded to a multiple of 4, no breaks.
std::optional<std::string> decodeBase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    // Reading the last but one character is in bounds, since the check above leaves at least four.
    // "TQ==" has padding 2 and gives one byte; "TWE=" has padding 1 and gives two.
    size_t padding = text.back() == '=' ? (text[text.size() - 2] == '=' ? 2 : 1) : 0;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int v[4];
        for (size_t j = 0; j < 4; ++j) {
            bool pad = last && j >= 4 - padding;
            v[j] = pad ? 0 : base64Value(text[i + j]);
            if (v[j] < 0)
                return std::nullopt;
        }
        // Four 6-bit values make 24 bits, cut into three bytes: "TWFu" is 19, 22, 5, 46, which
        // gives 0x4D616E, or "Man".
        uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out.push_back(static_cast<char>(n >> 16));
        if (!(last && padding == 2))
            out.push_back(static_cast<char>((n >> 8) & 0xff));
        if (!(last && padding >= 1))
            out.push_back(static_cast<char>(n & 0xff));
    }
    return out;
}

} // namespace

// The digits are lower case, which matters because sameText compares exactly.
std::string sha1Hex(std::string_view bytes)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * SHA_DIGEST_LENGTH);
    for (unsigned char c : digest) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::optional<std::string> decryptAes(std::string_view base64, std::string_view key, std::string_view iv)
{
    auto cipher = decodeBase64(base64);
    // CBC ciphertext is made of whole 16-byte blocks, so another length cannot be of this form.
    if (!cipher || cipher->empty() || cipher->size() % 16 != 0)
        return std::nullopt;
    auto k = keyBytes(key);
    auto v = keyBytes(iv);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string clear(cipher->size(), '\0');
    int written = 0, tail = 0;
    // OpenSSL's own padding is switched off because it expects PKCS#7 and would reject the zero
    // filling, which is taken off by hand below.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, k.data(), v.data()) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1
        || EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(clear.data()), &written,
               reinterpret_cast<const unsigned char*>(cipher->data()), static_cast<int>(cipher->size()))
            != 1
        || EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(clear.data()) + written, &tail) != 1)
        return std::nullopt;
    clear.resize(static_cast<size_t>(written + tail));
    // The filling is 1 to 16 zero bytes; a text ending otherwise is not of this form.
    size_t zeros = 0;
    while (zeros < clear.size() && clear[clear.size() - 1 - zeros] == '\0')
        ++zeros;
    // At least one zero is required: "abc" carries 13 of them, and a 16-character text carries a
    // further block of 16.
    if (zeros == 0 || zeros > 16)
        return std::nullopt;
    clear.resize(clear.size() - zeros);
    return clear;
}

bool sameText(std::string_view a, std::string_view b)
{
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both. Its time
    // does not depend on where the texts differ.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool isSha1Hex(std::string_view text)
{
    if (text.size() != 2 * SHA_DIGEST_LENGTH)
        return false;
    for (char c : text) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

bool matches(std::string_view sent, std::string_view keptSha1, std::string_view key, std::string_view iv)
{
    // Both forms are tried whatever the text looks like, so that the time taken does not
    // tell which one matched.
    std::string asDigest(sent);
    // A digest may be sent in upper case; it is lowered to compare with the kept one, which must
    // be in lower case as sha1Hex makes it.
    for (char& c : asDigest) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    }
    bool digestForm = isSha1Hex(sent) && sameText(asDigest, keptSha1);
    auto clear = decryptAes(sent, key, iv);
    // After a failed decryption an empty text is still hashed and compared, and has_value(),
    // tested last, then refuses the result whatever the comparison gave.
    bool aesForm = sameText(sha1Hex(clear ? *clear : std::string_view()), keptSha1) && clear.has_value();
    return digestForm || aesForm;
}

} // namespace emulator::password
