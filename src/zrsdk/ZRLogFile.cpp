/*
 * Appends time-stamped lines to a log file and moves the full file aside. One mutex guards the
 * settings and the writing, so lines from several threads don't mix and rotation can't fall
 * between another thread's check and write. Until configure() gives a folder and name and
 * setEnabled() turns it on, write() does nothing.
 */
#include "zrsdk/ZRLogFile.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

void ZRLogFile::configure(int32_t level, const std::filesystem::path& folder, const std::string& file, int64_t maxBytes)
{
    std::lock_guard lock(mutex_);
    level_ = level;
    folder_ = folder;
    // A bare name only: the file stays inside its folder.
    file_ = std::filesystem::path(file).filename().string();
    maxBytes_ = maxBytes;
}

void ZRLogFile::setEnabled(bool enabled)
{
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

std::filesystem::path ZRLogFile::path() const
{
    std::lock_guard lock(mutex_);
    if (folder_.empty() || file_.empty())
        return {};
    return folder_ / (file_ + ".log");
}

void ZRLogFile::write(Level level, const std::string& text)
{
    std::lock_guard lock(mutex_);
    if (!enabled_ || level < level_ || folder_.empty() || file_.empty())
        return;
    static const char* tags[] = { "D", "I", "W", "E" };
    int64_t ms = foundation::nowMillis();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    // The stamp is in UTC, and gmtime_r fills a local struct instead of a shared one.
    std::tm tm {};
    gmtime_r(&seconds, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
        tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
    std::string line = std::string(stamp) + " [" + tags[std::clamp<int>(level, 0, 3)] + "] " + text + "\n";

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    auto file = folder_ / (file_ + ".log");
    auto size = std::filesystem::file_size(file, ec);
    // With a limit of 100, a file of 80 bytes and a line of 30 make 110, so the file is moved
    // first. A missing file sets ec and skips this; a limit of 0 turns rotation off.
    if (!ec && maxBytes_ > 0 && static_cast<int64_t>(size + line.size()) > maxBytes_)
        std::filesystem::rename(file, folder_ / (file_ + ".log.1"), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line;
}
