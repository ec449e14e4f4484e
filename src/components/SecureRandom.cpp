#include "components/SecureRandom.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

namespace securerandom {

void fill(uint8_t* bytes, size_t count)
{
    if (count == 0 || RAND_bytes(bytes, int(count)) == 1)
        return;
    // The kernel's generator directly when OpenSSL's cannot serve.
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::getrandom(bytes + done, count - done, 0);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR)
            std::abort(); // no source of randomness: never hand out a guessable identifier
    }
}

std::string uuid(bool withHyphens)
{
    uint8_t b[16];
    fill(b, sizeof b);
    b[6] = uint8_t((b[6] & 0x0F) | 0x40); // version 4
    b[8] = uint8_t((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (withHyphens && (i == 4 || i == 6 || i == 8 || i == 10))
            out.push_back('-');
        out.push_back(hex[b[i] >> 4]);
        out.push_back(hex[b[i] & 0xF]);
    }
    return out;
}

} // namespace securerandom
