#pragma once

#include "components/QNLogWrapper.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fenwa::test {

// Takes over the default logger for its lifetime and keeps every message it receives.
class LogCapture {
public:
    LogCapture()
    {
        previous_ = spdlog::default_logger();
        sink_ = std::make_shared<Sink>();
        logger_ = std::make_shared<spdlog::logger>("capture", sink_);
        logger_->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger_);
    }
    // The capture keeps its own reference, so the logger's last release happens here and
    // not inside the (uninstrumented) logging library, where ThreadSanitizer cannot see it.
    // Lines still queued for the log thread are written first, so that thread holds no
    // reference to the capture's logger when it goes.
    ~LogCapture()
    {
        QNLogWrapper::flush();
        spdlog::set_default_logger(previous_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const { return sink_->lines(); }
    std::string all() const
    {
        std::string text;
        for (const auto& line : lines())
            text += line + "\n";
        return text;
    }
    std::string text() const { return all(); }
    bool contains(const std::string& part) const { return all().find(part) != std::string::npos; }

private:
    class Sink : public spdlog::sinks::base_sink<std::mutex> {
    public:
        std::vector<std::string> lines()
        {
            std::lock_guard<std::mutex> lock(this->mutex_);
            return lines_;
        }

    protected:
        void sink_it_(const spdlog::details::log_msg& message) override
        {
            lines_.emplace_back(message.payload.data(), message.payload.size());
        }
        void flush_() override { }

    private:
        std::vector<std::string> lines_;
    };

    std::shared_ptr<spdlog::logger> previous_;
    std::shared_ptr<Sink> sink_;
    std::shared_ptr<spdlog::logger> logger_;
};

} // namespace fenwa::test
