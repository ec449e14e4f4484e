#pragma once

#include <spdlog/common.h>
#include <spdlog/sinks/sink.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace foundation {

// The places log lines go, on spdlog. The client's log front end chooses them at launch
// and hands them to configure().
class LogSinks {
public:
    static spdlog::sink_ptr console(); // standard error
    static spdlog::sink_ptr systemLog(const std::string& ident = "fenwa"); // syslog, user facility
    // A file capped at maxBytes: when a line would pass the cap, the file moves to
    // "<name>.1" (and so on, up to maxFiles kept) and starts afresh; with maxFiles 0 it is
    // only emptied. Makes the folder; none (reported on standard error) when the file
    // cannot be opened.
    static spdlog::sink_ptr rollingFile(const std::filesystem::path& path, size_t maxBytes, size_t maxFiles);

    // Makes the default logger write to exactly these sinks (empty ones are skipped), every
    // level from the given one up; error lines are flushed at once.
    static void configure(
        const std::vector<spdlog::sink_ptr>& sinks, spdlog::level::level_enum level = spdlog::level::trace);
};

} // namespace foundation
