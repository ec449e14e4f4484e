/*
 * Writes a crash block to the log from two entry points, a signal handler and a terminate handler,
 * and then lets the process die. Installation sets both hooks and then prepares the recorder,
 * which keeps an open descriptor, the split texts and the time offset. The signal path uses only
 * those prepared values, stack buffers and raw writes, while the terminate path also builds
 * strings and calls the path block. Both paths share one failure counter and restore the default
 * handling before they pass the failure on.
 */
#include "app/WXUncaughtExceptionHandler.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFatalSignals[] = { SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS };
constexpr int kMaximumFrames = 128;
constexpr int kFirstFrame = 4; // the recorder's own frames come first
constexpr int kFramesShown = 5;

// Handled failures of the process, shared by both hooks.
std::atomic<int32_t> gHandled { 0 };
// Set once the recorder is ready; read by the handlers.
std::atomic<WXUncaughtExceptionHandler*> gRecorder { nullptr };
std::terminate_handler gPreviousTerminate = nullptr;

// Loops because write may accept only part of the data. An interrupted call is retried, and any
// other error drops the rest, since a crashing process has nowhere to report it.
void writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        length -= size_t(n);
    }
}

void writeText(int fd, const std::string& text) { writeAll(fd, text.data(), text.size()); }

// Splits a format at each occurrence of the placeholder; none when it has not exactly
// count of them.
bool splitFormat(const std::string& format, const std::string& placeholder, size_t count, std::string* pieces)
{
    std::vector<std::string> parts;
    size_t from = 0;
    // "Signal %d was raised." split at "%d" gives "Signal " and " was raised.": one more piece
    // than there are placeholders, so the caller's array needs count + 1 places.
    for (size_t at; (at = format.find(placeholder, from)) != std::string::npos; from = at + placeholder.size())
        parts.push_back(format.substr(from, at - from));
    parts.push_back(format.substr(from));
    if (parts.size() != count + 1)
        return false;
    // Copied only after the count check, so a refused format leaves the caller's pieces untouched.
    for (size_t i = 0; i < parts.size(); ++i)
        pieces[i] = parts[i];
    return true;
}

// Back to the platform's own handling, so that the failure ends the process.
void removeHandlers()
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(gPreviousTerminate);
}

void signalHandler(int signal)
{
    // fetch_add returns the count before this failure, so adding 1 gives its own number: 1 to 10
    // are recorded.
    if (gHandled.fetch_add(1) + 1 <= WXUncaughtExceptionHandler::kMaximumHandled) {
        if (WXUncaughtExceptionHandler* recorder = gRecorder.load()) {
            // On the stack, because a signal handler must not allocate.
            char reason[128];
            const size_t length = recorder->signalReason(signal, reason, sizeof reason);
            recorder->writeBlockWithBacktrace(reason, length);
        }
    } else {
        return;
    }
    // Has to come before the kill below, or the signal would be delivered to this same handler
    // again.
    removeHandlers();
    // Delivered with the default action once this handler returns (the signal is blocked
    // until then); a fault raised by an instruction faults again with the default action.
    ::kill(::getpid(), signal);
}

std::string reasonOfCurrentException()
{
    // Null when terminate was called with no exception in flight; rethrowing a null pointer is not
    // allowed, hence the early return.
    std::exception_ptr current = std::current_exception();
    if (!current)
        return "terminate called without an active exception";
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void terminateHandler()
{
    if (gHandled.fetch_add(1) + 1 <= WXUncaughtExceptionHandler::kMaximumHandled) {
        if (WXUncaughtExceptionHandler* recorder = gRecorder.load()) {
            const std::string reason = reasonOfCurrentException();
            const std::string stack = WXUncaughtExceptionHandler::backtrace();
            recorder->writeBlock(reason.data(), reason.size(), stack.data(), stack.size());
            if (recorder->pathBlock())
                recorder->pathBlock()(recorder->logFilePath());
        }
    }
    std::terminate_handler previous = gPreviousTerminate;
    // Removed before the previous handler runs: it normally aborts, and the resulting SIGABRT
    // would otherwise be recorded as a second block.
    removeHandlers();
    // The platform's handler reports the exception and aborts.
    if (previous)
        previous();
    std::abort();
}

// Decimal digits of a non-negative value, at least width of them.
char* putNumber(char* out, int64_t value, int width)
{
    // Digits are produced lowest first and then copied out backwards: 7 with width 2 is stored as
    // "7", "0" and comes out as "07". No terminator is written; the returned pointer is where the
    // next character goes.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count < width)
        digits[count++] = '0';
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

} // namespace

WXUncaughtExceptionHandler& WXUncaughtExceptionHandler::shareInstance()
{
    // The static initialiser runs once even with several threads calling. The object is never
    // deleted, so the pointer the handlers read stays valid until the process ends.
    static WXUncaughtExceptionHandler* instance = [] {
        auto* made = new WXUncaughtExceptionHandler();
        made->uiConfig();
        // Published only after uiConfig, so a handler sees either no recorder or a fully prepared
        // one.
        gRecorder.store(made);
        return made;
    }();
    return *instance;
}

void WXUncaughtExceptionHandler::uiConfig()
{
    namespace fs = std::filesystem;
    const fs::path path = foundation::Sandbox::documents() / kLogFileName;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        std::ofstream out(path, std::ios::binary);
        out << kHeader;
    }
    logFilePath_ = path.string();
    // Set-up may run again for another sandbox, so the descriptor of the earlier log is closed
    // first.
    if (fd_ >= 0)
        ::close(fd_);
    // Opened now: a signal handler cannot open files safely.
    fd_ = ::open(logFilePath_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);

    // A translation without exactly three "%@" is refused and the built-in text used instead, so
    // the four pieces are always filled.
    if (!splitFormat(foundation::Bundle::main().localizedString(kBlockFormat), "%@", 3, blockPieces_))
        splitFormat(kBlockFormat, "%@", 3, blockPieces_);
    if (!splitFormat(foundation::Bundle::main().localizedString(kSignalReasonFormat), "%d", 1, signalPieces_))
        splitFormat(kSignalReasonFormat, "%d", 1, signalPieces_);

    // The offset is taken once per set-up, because localtime_r is not async-signal-safe. A later
    // change of time zone or daylight saving does not show in the log times until uiConfig runs
    // again.
    const time_t now = ::time(nullptr);
    struct tm local {};
    if (::localtime_r(&now, &local))
        utcOffsetSeconds_ = local.tm_gmtoff;

    // The first call of backtrace loads what it needs; later calls are then safe.
    void* frames[1];
    ::backtrace(frames, 1);

    dismissed_ = true;
}

void WXUncaughtExceptionHandler::formatTime(int64_t secondsSince1970, int64_t offsetSeconds, char out[20])
{
    int64_t seconds = secondsSince1970 + offsetSeconds;
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds towards zero, so times before 1970 need a correction: -1 second gives day 0
    // and rest -1, which becomes day -1 and rest 86399, that is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days since 1970-01-01 to a civil date (proleptic Gregorian).
    const int64_t z = days + 719468;
    // An era is 400 years, or 146097 days, and years are counted from 1 March so that a leap day
    // falls at the end. For day 0, z is 719468, which gives era 4, dayOfEra 135080, yearOfEra 369
    // and dayOfYear 306; then mp is 10 and the result is 1970-01-01.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year that began in the previous calendar year,
    // hence the added 1: 369 + 1600 + 1 = 1970.
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    // A four-digit year makes 19 characters, which with the terminator fill the 20 bytes exactly.
    char* p = out;
    p = putNumber(p, year, 4);
    *p++ = '-';
    p = putNumber(p, month, 2);
    *p++ = '-';
    p = putNumber(p, day, 2);
    *p++ = ' ';
    p = putNumber(p, rest / 3600, 2);
    *p++ = ':';
    p = putNumber(p, rest / 60 % 60, 2);
    *p++ = ':';
    p = putNumber(p, rest % 60, 2);
    *p = '\0';
}

void WXUncaughtExceptionHandler::currentTimeString(char out[20]) const
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    formatTime(now.tv_sec, utcOffsetSeconds_, out);
}

std::string WXUncaughtExceptionHandler::currentTimeString() const
{
    char text[20];
    currentTimeString(text);
    return text;
}

size_t WXUncaughtExceptionHandler::signalReason(int signal, char* out, size_t capacity) const
{
    if (capacity == 0)
        return 0;
    size_t length = 0;
    auto append = [&](const char* text, size_t n) {
        // One byte is held back for the terminator, so a reason too long for the buffer is cut
        // short instead of overrunning it.
        for (size_t i = 0; i < n && length + 1 < capacity; ++i)
            out[length++] = text[i];
    };
    append(signalPieces_[0].data(), signalPieces_[0].size());
    char digits[24];
    // putNumber handles only non-negative values; a negative number adds no digits.
    char* end = signal < 0 ? digits : putNumber(digits, signal, 1);
    append(digits, size_t(end - digits));
    append(signalPieces_[1].data(), signalPieces_[1].size());
    out[length] = '\0';
    return length;
}

// Writes pieces 0 to 2 around the time and the reason. The caller has already checked the
// descriptor, and must add the list and piece 3 to complete the block.
void WXUncaughtExceptionHandler::writeBlockHead(const char* reason, size_t reasonLength) const
{
    char time[20];
    currentTimeString(time);
    writeText(fd_, blockPieces_[0]);
    writeAll(fd_, time, std::strlen(time));
    writeText(fd_, blockPieces_[1]);
    writeAll(fd_, reason, reasonLength);
    writeText(fd_, blockPieces_[2]);
}

void WXUncaughtExceptionHandler::writeBlock(
    const char* reason, size_t reasonLength, const char* stackList, size_t stackListLength) const
{
    // Negative when the log could not be opened; the block is then dropped and the failure still
    // takes its course.
    if (fd_ < 0)
        return;
    writeBlockHead(reason, reasonLength);
    writeAll(fd_, stackList, stackListLength);
    writeText(fd_, blockPieces_[3]);
}

void WXUncaughtExceptionHandler::writeBlockWithBacktrace(const char* reason, size_t reasonLength) const
{
    if (fd_ < 0)
        return;
    void* frames[kMaximumFrames];
    const int count = ::backtrace(frames, kMaximumFrames);
    writeBlockHead(reason, reasonLength);
    // The list's text form, one frame a line; backtrace_symbols_fd ends each with a newline.
    writeAll(fd_, "(\n", 2);
    // Shows frames 4 to 8 at most. A stack of four frames or fewer leaves an empty list, "(" and
    // ")" on two lines.
    for (int i = kFirstFrame; i < count && i < kFirstFrame + kFramesShown; ++i) {
        writeAll(fd_, "    ", 4);
        ::backtrace_symbols_fd(&frames[i], 1, fd_);
    }
    writeAll(fd_, ")", 1);
    writeText(fd_, blockPieces_[3]);
}

std::string WXUncaughtExceptionHandler::backtrace()
{
    void* frames[kMaximumFrames];
    const int count = ::backtrace(frames, kMaximumFrames);
    std::string list = "(\n";
    if (count > kFirstFrame) {
        const int shown = std::min(count - kFirstFrame, kFramesShown);
        // Returns one allocated block that holds all the strings, so a single free releases it.
        // Null on failure, which the loop condition checks.
        char** symbols = ::backtrace_symbols(frames + kFirstFrame, shown);
        for (int i = 0; symbols && i < shown; ++i)
            list += std::string("    ") + symbols[i] + "\n";
        std::free(symbols);
    }
    list += ")";
    return list;
}

void InstallUncaughtExceptionHandler()
{
    // On a repeated installation the handler handed back is terminateHandler itself; storing it
    // would make terminateHandler call itself without end.
    std::terminate_handler previous = std::set_terminate(terminateHandler);
    if (previous != terminateHandler)
        gPreviousTerminate = previous;

    struct sigaction action {};
    action.sa_handler = signalHandler;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);

    // A process that moved to another sandbox (tests) records into its own documents.
    WXUncaughtExceptionHandler& recorder = WXUncaughtExceptionHandler::shareInstance();
    // The first call of shareInstance has already run uiConfig, so the paths differ only when the
    // documents folder has changed since.
    if (recorder.logFilePath() != (foundation::Sandbox::documents() / WXUncaughtExceptionHandler::kLogFileName).string())
        recorder.uiConfig();
}
