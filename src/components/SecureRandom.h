#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Random identifiers from the system's cryptographic generator.
namespace securerandom {

void fill(uint8_t* bytes, size_t count);
// A version-4 UUID in upper-case hexadecimal: 36 characters in groups of 8, 4, 4, 4 and
// 12 joined by "-", or the 32 digits alone.
std::string uuid(bool withHyphens);

} // namespace securerandom
