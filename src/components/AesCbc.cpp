/*
 * Turns a text into Base64 of its enciphered blocks and back again. encrypt fills the text up with
 * zeros, runs cbc and encodes the result; decrypt decodes, checks the length, runs cbc the other
 * way and converts the bytes to text. Each cbc run fetches key and vector anew through
 * keyMaterial, so a text can be read back only while both values are the same as when it was
 * written.
 */
#include "components/AesCbc.h"

#include "components/CodingTools.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/Bundle.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

using Block = std::array<unsigned char, 16>;

// The configured key or vector: its first 16 bytes, zero-filled.
Block keyMaterial(const char* infoKey)
{
    Block out {};
    const std::string value = foundation::Bundle::main().infoString(infoKey);
    if (value.size() > out.size()) {
        QNLogWrapper::logError(std::string("The configuration value \"") + infoKey + "\" is longer than 16 bytes; "
            + "only its first 16 bytes are used for the password encryption");
    }
    std::memcpy(out.data(), value.data(), std::min(value.size(), out.size()));
    return out;
}

// Whole blocks in, whole blocks out; no padding of the cipher's own.
std::optional<std::string> cbc(const std::string& input, bool encrypt)
{
    const Block key = keyMaterial(AesCbc::kKeyInfoKey);
    const Block iv = keyMaterial(AesCbc::kIvInfoKey);
    // The deleter frees the context on every return path below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // OpenSSL pads by default. Left on, encryption would add one more block and decryption would
    // reject texts that end in zeros.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // EVP_CipherUpdate may write up to one block more than it is given, hence the 16 spare bytes;
    // the resize below cuts them off.
    std::string out(input.size() + 16, '\0');
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
            reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size()))
            != 1
        || EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + last));
    return out;
}

} // namespace

namespace AesCbc {

std::optional<std::string> encrypt(const std::string& text)
{
    std::string plain = text;
    // A text of 5 bytes gets 11 zeros, one of 16 bytes gets 16 more and so becomes two blocks.
    plain.append(16 - plain.size() % 16, '\0');
    auto cipher = cbc(plain, true);
    // The plain copy held the secret: leave nothing of it in freed memory.
    std::fill(plain.begin(), plain.end(), '\0');
    if (!cipher)
        return std::nullopt;
    return CodingTools::stringByEncodeData(*cipher);
}

std::optional<std::string> decrypt(const std::string& base64)
{
    auto cipher = CodingTools::decodeString(base64);
    if (!cipher || cipher->size() % 16 != 0)
        return std::nullopt;
    auto plain = cbc(*cipher, false);
    if (!plain)
        return std::nullopt;
    return PublicUtil::NSStringFromCString(plain->data(), plain->size());
}

} // namespace AesCbc
