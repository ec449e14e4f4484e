/*
 * Formats a printf-style message, on the stack when it fits and in a string otherwise, and passes
 * it to spdlog's default logger.
 */
#include "zrsdk/MediaLog.h"

#include <spdlog/spdlog.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

spdlog::level::level_enum levelOf(MediaLog::Level level)
{
    switch (level) {
    case MediaLog::Level::Debug: return spdlog::level::debug;
    case MediaLog::Level::Message: return spdlog::level::info;
    case MediaLog::Level::Warning: return spdlog::level::warn;
    case MediaLog::Level::Error: return spdlog::level::err;
    case MediaLog::Level::Fatal: return spdlog::level::critical;
    }
    return spdlog::level::info;
}

} // namespace

void MediaLog::log(Level level, const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (length < 0) {
        text = format;
    } else if (size_t(length) < sizeof small) {
        text.assign(small, size_t(length));
    } else {
        text.resize(size_t(length));
        // For 600 characters the size given is 601, the terminator landing on the string's own.
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    // Passed as finished text, so braces in it are not read as placeholders.
    spdlog::default_logger_raw()->log(levelOf(level), text);
}
