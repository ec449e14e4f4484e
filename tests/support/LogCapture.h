#pragma once

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fenwa::test {

// Collects what is written to the default logger while it lives.
class LogCapture {
public:
    LogCapture()
        : sink_(std::make_shared<Sink>())
    {
        auto logger = spdlog::default_logger();
        previousLevel_ = logger->level();
        logger->sinks().push_back(sink_);
        logger->set_level(spdlog::level::trace);
    }
    ~LogCapture()
    {
        auto logger = spdlog::default_logger();
        auto& sinks = logger->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        logger->set_level(previousLevel_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const { return sink_->lines(); }
    std::string text() const
    {
        std::string all;
        for (const auto& line : lines())
            all += line + "\n";
        return all;
    }
    bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }

private:
    class Sink : public spdlog::sinks::base_sink<std::mutex> {
    public:
        std::vector<std::string> lines()
        {
            std::lock_guard lock(mutex_);
            return lines_;
        }

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override
        {
            lines_.emplace_back(msg.payload.data(), msg.payload.size());
        }
        void flush_() override { }

    private:
        std::vector<std::string> lines_;
    };

    std::shared_ptr<Sink> sink_;
    spdlog::level::level_enum previousLevel_;
};

} // namespace fenwa::test
