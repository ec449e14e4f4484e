#pragma once

#include <string>

namespace foundation {

// Which certificate authorities HTTPS connections trust: the system store by default, or
// one CA file (tests, a private deployment). Validation itself is never optional.
class TrustStore {
public:
    static void setCAFile(const std::string& path); // empty: the system store
    static std::string caFile();
};

} // namespace foundation
