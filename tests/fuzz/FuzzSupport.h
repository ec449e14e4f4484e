#pragma once

#include "components/DBManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fenwa::fuzz {

// The log stays quiet in every target: an input's damage is logged on every run, which
// would drown the fuzzer's own output.
inline const bool kQuietLog = [] {
    spdlog::set_level(spdlog::level::off);
    return true;
}();

inline std::string_view bytesOf(const uint8_t* data, size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

// A fresh temporary sandbox for the whole run and the calling thread as the main thread.
inline void setUpProcess()
{
    foundation::RunLoop::bindMainThread();
    std::string pattern = (std::filesystem::temp_directory_path() / "fenwa-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    foundation::Sandbox::setUp(pattern);
    foundation::Keychain::shared().reset();
    foundation::UserDefaults::standard().reset();
    DBManager::sharedInstance()->resetForTesting();
    static const std::filesystem::path root = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    });
}

} // namespace fenwa::fuzz
