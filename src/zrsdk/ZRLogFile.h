#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

// The engine's own log: "<file>.log" in the folder given by setLog, written while logging is
// on. When a line would take the file past its size it moves to "<file>.log.1" (replacing
// the one before) and a fresh file begins. Lines name operations and events, never their
// arguments, so no password, token or conference password reaches the file.
class ZRLogFile {
public:
    enum Level : int32_t { kDebug = 0, kInfo = 1, kWarning = 2, kError = 3 };

    void configure(int32_t level, const std::filesystem::path& folder, const std::string& file, int64_t maxBytes);
    void setEnabled(bool enabled);
    void write(Level level, const std::string& text);
    std::filesystem::path path() const;

private:
    mutable std::mutex mutex_;
    bool enabled_ = false;
    int32_t level_ = kInfo;
    std::filesystem::path folder_;
    std::string file_;
    int64_t maxBytes_ = 0;
};
