#include "components/QNLogWrapper.h"

#include <spdlog/spdlog.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Line {
    spdlog::level::level_enum level;
    const char* prefix;
    std::string text;
};

void write(const Line& line)
{
    // A counted reference: the default logger may be replaced while this line is written.
    spdlog::default_logger()->log(line.level, "{} {}", line.prefix, line.text);
}

// One writer thread, in order of the calls. It lives for the whole process; at exit the
// queue is drained and later lines are written on the caller's thread.
class LogQueue {
public:
    static LogQueue& shared()
    {
        static LogQueue* queue = [] {
            // The loggers' registry first, so that it outlives the drain at exit.
            spdlog::default_logger();
            auto* made = new LogQueue();
            std::atexit([] { LogQueue::shared().close(); });
            return made;
        }();
        return *queue;
    }

    // Returns the line's sequence number; 0 when the line was written at once.
    uint64_t push(Line line)
    {
        std::unique_lock lock(mutex_);
        if (closed_) {
            lock.unlock();
            write(line);
            return 0;
        }
        pending_.push_back(std::move(line));
        uint64_t sequence = ++pushed_;
        wake_.notify_one();
        return sequence;
    }

    void waitUntilWritten(uint64_t sequence)
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return written_ >= sequence || closed_; });
    }

    void waitUntilEmpty()
    {
        uint64_t last;
        {
            std::lock_guard lock(mutex_);
            last = pushed_;
        }
        waitUntilWritten(last);
    }

private:
    LogQueue()
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return !pending_.empty(); });
            Line line = std::move(pending_.front());
            pending_.pop_front();
            lock.unlock();
            write(line);
            lock.lock();
            ++written_;
            done_.notify_all();
        }
    }

    void close()
    {
        waitUntilEmpty();
        std::lock_guard lock(mutex_);
        closed_ = true;
        done_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Line> pending_;
    uint64_t pushed_ = 0;
    uint64_t written_ = 0;
    bool closed_ = false;
};

} // namespace

void QNLogWrapper::logInfo(const std::string& text)
{
    LogQueue::shared().push({ spdlog::level::info, "[Info]", text });
}

void QNLogWrapper::logError(const std::string& text)
{
    auto& queue = LogQueue::shared();
    queue.waitUntilWritten(queue.push({ spdlog::level::err, "[Error]", text }));
    spdlog::default_logger()->flush();
}

void QNLogWrapper::logVerbose(const std::string& text)
{
    LogQueue::shared().push({ spdlog::level::trace, "[Verbose]", text });
}

void QNLogWrapper::flush()
{
    LogQueue::shared().waitUntilEmpty();
    spdlog::default_logger()->flush();
}
