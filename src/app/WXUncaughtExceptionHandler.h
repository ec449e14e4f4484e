#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The crash recorder. Once installed (InstallUncaughtExceptionHandler), an uncaught C++
// exception or one of SIGABRT, SIGILL, SIGSEGV, SIGFPE and SIGBUS appends one block with
// the time, the reason and the call-stack lines to "crash.log" in the documents folder,
// removes the recorder and lets the failure end the process as it would have without it.
//
// A signal handler may only make async-signal-safe calls, so everything a block needs
// that is not safe to get there (the file's descriptor, the block's translated texts,
// the time-zone offset) is prepared at installation; the handler then only formats with
// integer arithmetic, writes and re-raises. SIGPIPE is ignored instead: a write to a
// closed socket must not end the process.
class WXUncaughtExceptionHandler {
public:
    static constexpr const char* kLogFileName = "crash.log";
    static constexpr const char* kHeader = "~~~~~~~~~~~~~~~~~~程序异常日志~~~~~~~~~~~~~~~~~~\n\n";
    // Also the key under which a translation may replace it.
    static constexpr const char* kBlockFormat = "\n******************** %@ 异常原因如下: ********************\n%@\n%@\n"
                                                "==================== End ====================\n\n";
    static constexpr const char* kSignalReasonFormat = "Signal %d was raised.";
    static constexpr const char* kSignalExceptionName = "UncaughtExceptionHandlerSignalExceptionName";
    // At most this many failures are handled per process.
    static constexpr int32_t kMaximumHandled = 10;

    // The one recorder, made on the first call: the file is created with its header when
    // missing, and the block's texts are prepared.
    static WXUncaughtExceptionHandler& shareInstance();

    const std::string& logFilePath() const { return logFilePath_; }
    bool dismissed() const { return dismissed_; }
    // Called with the log path after each block written from an exception; never from a
    // signal handler.
    const std::function<void(const std::string&)>& pathBlock() const { return pathBlock_; }
    void setPathBlock(std::function<void(const std::string&)> block) { pathBlock_ = std::move(block); }
    bool isShowAlert() const { return isShowAlert_; }
    void setIsShowAlert(bool value) { isShowAlert_ = value; }
    bool isShowErrorInfor() const { return isShowErrorInfor_; }
    void setIsShowErrorInfor(bool value) { isShowErrorInfor_ = value; }
    const std::string& alertMessage() const { return alertMessage_; }
    void setAlertMessage(std::string message) { alertMessage_ = std::move(message); }

    // The file path, the header when the file is missing, the prepared texts.
    void uiConfig();

    // Appends one block (reason and the already formatted list of stack lines) at the
    // current local time. Async-signal-safe.
    void writeBlock(const char* reason, size_t reasonLength, const char* stackList, size_t stackListLength) const;
    // Appends one block whose list is the current thread's stack, five frames from the
    // fifth. Async-signal-safe.
    void writeBlockWithBacktrace(const char* reason, size_t reasonLength) const;
    // The signal's reason, "Signal %d was raised." (translated when the table has it)
    // filled with the number, into out; its length. Async-signal-safe.
    size_t signalReason(int signal, char* out, size_t capacity) const;

    // The current local time as "yyyy-MM-dd HH:mm:ss" into out (20 bytes with the
    // terminator). Async-signal-safe.
    void currentTimeString(char out[20]) const;
    std::string currentTimeString() const;

    // The current thread's stack: up to five symbolised frames, the fifth to the ninth
    // (the first four are the recorder's own), in the list's text form.
    static std::string backtrace();

    // Formats seconds since 1970 shifted by an offset as "yyyy-MM-dd HH:mm:ss"; integer
    // arithmetic only.
    static void formatTime(int64_t secondsSince1970, int64_t offsetSeconds, char out[20]);

private:
    WXUncaughtExceptionHandler() = default;
    // The block up to its list: the stars line with the time, and the reason.
    void writeBlockHead(const char* reason, size_t reasonLength) const;

    std::string logFilePath_;
    bool dismissed_ = false;
    std::function<void(const std::string&)> pathBlock_;
    bool isShowAlert_ = false;
    bool isShowErrorInfor_ = false;
    std::string alertMessage_;

    // Prepared at set-up for the signal path.
    int fd_ = -1;
    std::string blockPieces_[4]; // the block format split at its three "%@"
    std::string signalPieces_[2]; // the reason format split at its "%d"
    int64_t utcOffsetSeconds_ = 0;
};

// Installs the recorder: the uncaught-exception hook, then the handlers of SIGABRT,
// SIGILL, SIGSEGV, SIGFPE and SIGBUS in that order with SIGPIPE ignored, then the
// recorder itself (shareInstance).
void InstallUncaughtExceptionHandler();
