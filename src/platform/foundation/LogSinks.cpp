/*
 * Builds spdlog sinks and installs a default logger that writes to them. The factories' results,
 * null when a log file cannot be opened, go into the list given to configure(), where null entries
 * drop out. Each configure() call replaces the default logger as a whole, so its sinks do not add
 * to those of an earlier call.
 */
#include "platform/foundation/LogSinks.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/sinks/syslog_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace foundation {

spdlog::sink_ptr LogSinks::console()
{
    return std::make_shared<spdlog::sinks::stderr_sink_mt>();
}

spdlog::sink_ptr LogSinks::systemLog(const std::string& ident)
{
    return std::make_shared<spdlog::sinks::syslog_sink_mt>(ident, LOG_PID, LOG_USER, false);
}

spdlog::sink_ptr LogSinks::rollingFile(const std::filesystem::path& path, size_t maxBytes, size_t maxFiles)
{
    std::error_code ec;
    // A bare file name has an empty parent path, so there is no folder to make.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    try {
        return std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), maxBytes, maxFiles);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "log: cannot open %s: %s\n", path.c_str(), e.what());
        return nullptr;
    }
}

void LogSinks::configure(const std::vector<spdlog::sink_ptr>& sinks, spdlog::level::level_enum level)
{
    std::vector<spdlog::sink_ptr> chosen;
    for (const auto& sink : sinks)
        if (sink)
            chosen.push_back(sink);
    auto logger = std::make_shared<spdlog::logger>("", chosen.begin(), chosen.end());
    logger->set_level(level);
    logger->flush_on(spdlog::level::err);
    // Other threads may be writing through the previous default logger right now: it is
    // replaced, never destroyed.
    static std::mutex mutex;
    static std::vector<std::shared_ptr<spdlog::logger>> retired;
    std::lock_guard lock(mutex);
    // Reading the old logger and setting the new one share one lock; otherwise two calls could
    // both retire the same logger and leave one of the new ones unretired.
    retired.push_back(spdlog::default_logger());
    spdlog::set_default_logger(logger);
}

} // namespace foundation
