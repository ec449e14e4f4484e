/*
 * Gathers application helpers that mostly hand their work to the text, file, date and platform
 * services. Time texts come from two routes: running times and lengths are worked out by division
 * here, while dates go through formatSeconds, which also logs the instant. Dotted texts, both
 * versions and IP addresses, are cut by split and read part by part with intValue. The log
 * function has the widest effect, since it replaces the standard output and error of the whole
 * process.
 */
#include "components/ZRUtils.h"

#include "components/AesCbc.h"
#include "components/ColorHex.h"
#include "components/DateFormatter.h"
#include "components/FileTools.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/TextTools.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/SoundPlayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string localized(const std::string& key)
{
    return PublicUtil::multiLanguageString(key);
}

// Keeps empty pieces: "1..2" gives "1", "" and "2", and an empty text gives one empty piece, so
// the result is never empty.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The instant as the platform prints a date in a log line.
std::string describeInstant(double seconds)
{
    // Locale and time zone are fixed so that the log line reads the same whatever the user's
    // settings. The quoted '+0000' is literal text and is true only because the zone is GMT.
    DateFormatter formatter("yyyy-MM-dd HH:mm:ss '+0000'");
    formatter.setLocale("en_US_POSIX");
    formatter.setTimeZone("GMT");
    return formatter.stringFromDate(seconds * 1000.0);
}

// Takes seconds since the epoch; the formatter wants milliseconds, hence the factor 1000. Each
// call also writes a log line.
std::string formatSeconds(double seconds, const char* pattern)
{
    QNLogWrapper::logInfo("date:" + describeInstant(seconds));
    return DateFormatter(pattern).stringFromDate(seconds * 1000.0);
}

} // namespace

void ZRUtils::playSound()
{
    services::SoundPlayer::shared().playBundleSound(kRingTone, -1);
}

void ZRUtils::stopSound()
{
    services::SoundPlayer::shared().stopBundleSound(kRingTone);
}

std::string ZRUtils::formaterSecondsToTimer(int32_t seconds)
{
    // 3661 gives "01:01:01" and 360000 gives "100:00:00", as twoDigits pads but does not cut.
    const int64_t s = seconds;
    return texttools::twoDigits(s / 3600) + ":" + texttools::twoDigits((s % 3600) / 60) + ":"
        + texttools::twoDigits(s % 60);
}

// Picks the largest unit that fits and drops the remainder: 7199 seconds are 1 hour. A month
// counts as 30 days (2,592,000 s) and a year as 12 such months, 360 days (31,104,000 s). Seconds
// and minutes take their unit from the language table; the larger units are fixed texts.
std::string ZRUtils::compareCurrentTime(int64_t seconds)
{
    // Keeps the low 32 bits as a signed number, so 4294967301 (2^32 + 5) counts as 5. A negative
    // result falls into the seconds branch.
    const int64_t s = int32_t(uint32_t(uint64_t(seconds)));
    if (s < 60)
        return std::to_string(s) + " " + localized("call.sec");
    if (s < 3600)
        return std::to_string(s / 60) + " " + localized("call.minuter");
    if (s < 86400)
        return std::to_string(s / 3600) + " 小时";
    if (s < 2'592'000)
        return std::to_string(s / 86400) + " 天";
    if (s < 31'104'000)
        return std::to_string(s / 2'592'000) + " 月";
    return std::to_string(s / 31'104'000) + " 年";
}

std::string ZRUtils::getCurrentTimes()
{
    return DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(double(foundation::nowMillis()));
}

std::string ZRUtils::computationTimeforMonth(double seconds)
{
    return formatSeconds(seconds, "yyyy-MM-dd");
}

std::optional<std::string> ZRUtils::bundleFile(const std::string& fileName)
{
    return FileTools::bundleFile(fileName);
}

// The documents folder, under which saveNewLogWhenOldLogTooBig also keeps its logs.
std::string ZRUtils::get_current_app_path()
{
    return foundation::Sandbox::documents().string();
}

std::string ZRUtils::get_download_app_path()
{
    return (foundation::Sandbox::root() / "Downloads").string();
}

std::string ZRUtils::get_desktop_app_path()
{
    return (foundation::Sandbox::root() / "Desktop").string();
}

std::string ZRUtils::removeTheStringBlankSpace(const std::string& text)
{
    // Works on code points because some space separators take several bytes in UTF-8. Line ends
    // are not blank here and stay.
    const std::u32string cps = texttools::toCodePoints(text);
    auto blank = [](char32_t c) { return texttools::isWhitespace(c); };
    size_t begin = 0, end = cps.size();
    while (begin < end && blank(cps[begin]))
        ++begin;
    // The bound end > begin stops a text of blanks only from running below zero; it becomes empty.
    while (end > begin && blank(cps[end - 1]))
        --end;
    return texttools::fromCodePoints(std::u32string_view(cps).substr(begin, end - begin));
}

bool ZRUtils::isPureNum(const std::optional<std::string>& text)
{
    if (!text)
        return true;
    size_t consumed = 0;
    // The scanner stops at the first character that is no digit, so the byte count must also cover
    // the text: "12a" reads 2 of 3 bytes and fails. An empty text has no digit and fails too.
    return texttools::scanInteger(*text, &consumed).has_value() && consumed == text->size();
}

void ZRUtils::setAnimation(ui::View*, ui::Point, ui::Point, int64_t) { }

ui::Color ZRUtils::colorWithHexString(const std::string& text)
{
    return ColorHex::colorWithHexString(text, 1.0);
}

std::string ZRUtils::judgeString(const std::string& name)
{
    return texttools::isLoneSymbol(name) ? "Mac" : name;
}

int64_t ZRUtils::getFileSize(const std::string& path)
{
    return int64_t(FileTools::getFileSize(path));
}

std::string ZRUtils::getLocalAppVersion()
{
    return foundation::Bundle::main().infoString("CFBundleVersion");
}

std::string ZRUtils::getBundleID()
{
    return foundation::Bundle::main().infoString("CFBundleIdentifier");
}

int64_t ZRUtils::compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // A missing version sorts below any given one, and two missing ones are equal.
    if (!a && !b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return 1;
    const auto left = split(*a, '.');
    const auto right = split(*b, '.');
    // Parts compare as numbers, not as text, so "1.10" is above "1.9". Only the shared parts are
    // compared; after a tie the count decides, which puts "1.0" above "1".
    for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
        const int32_t x = texttools::intValue(left[i]);
        const int32_t y = texttools::intValue(right[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    if (left.size() == right.size())
        return 0;
    return left.size() > right.size() ? 1 : -1;
}

// Rotates first and opens afterwards, so that O_CREAT starts a new file once the full one has been
// moved away. The size is checked once per call; the log can grow past the limit until the next
// call.
void ZRUtils::saveNewLogWhenOldLogTooBig()
{
    const fs::path folder = foundation::Sandbox::documents() / "Log";
    const fs::path log = folder / "ZRLOG.log";
    const fs::path older = folder / "ZRLOG2.log";
    if (FileTools::getFileSize(log.string()) > 20'000'000) {
        foundation::FileManager::remove(older);
        std::error_code ec;
        // The log is removed only after a successful copy. On failure it stays and is appended to,
        // and the error code keeps copy_file from throwing on a file-system error.
        if (fs::copy_file(log, older, fs::copy_options::overwrite_existing, ec)) {
            QNLogWrapper::logInfo("Copied");
            foundation::FileManager::remove(log);
        } else {
            QNLogWrapper::logInfo("Not Copied " + ec.message());
        }
    }
    // Open first and only then replace the streams: when the file cannot be opened the
    // process keeps its output instead of losing both streams.
    const int fd = ::open(log.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        QNLogWrapper::logError("Cannot redirect the standard streams to " + log.string() + ": " + std::strerror(errno));
        return;
    }
    // Lines logged before the redirect go where they were headed.
    QNLogWrapper::flush();
    // stdio buffers belong to the process, not the descriptor: text still buffered at dup2 would
    // end up in the log file.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

std::optional<std::string> ZRUtils::AES128Encrypt(const std::string& text)
{
    return AesCbc::encrypt(text);
}

std::optional<std::string> ZRUtils::AES128Decrypt(const std::string& base64)
{
    return AesCbc::decrypt(base64);
}

bool ZRUtils::isValidIP(const std::optional<std::string>& text)
{
    if (!text)
        return false;
    const auto parts = split(*text, '.');
    if (parts.size() != 4)
        return false;
    for (const auto& part : parts)
        if (uint32_t(texttools::intValue(part)) > 255)
            return false;
    return true;
}

std::string ZRUtils::computationTime(double seconds)
{
    return formatSeconds(seconds, "MM/dd HH:mm");
}

std::string ZRUtils::litecomputationTime(double seconds)
{
    return formatSeconds(seconds, "HH:mm");
}
