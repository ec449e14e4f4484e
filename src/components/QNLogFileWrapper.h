#pragma once

#include <spdlog/sinks/sink.h>

#include <cstddef>
#include <filesystem>
#include <string>

// The manager of the application's log file: one file of a fixed name in a logs
// directory. Only a file of exactly that name counts as a log file; other files in the
// directory are never rolled or deleted.
class QNLogFileWrapper {
public:
    QNLogFileWrapper(std::filesystem::path logsDirectory, std::string fileName);

    const std::filesystem::path& logsDirectory() const { return logsDirectory_; }
    const std::string& fileName() const { return fileName_; }
    // The name of a new log file: always fileName.
    std::string newLogFileName() const { return fileName_; }
    bool isLogFile(const std::string& name) const { return name == fileName_; }
    std::filesystem::path logFilePath() const { return logsDirectory_ / fileName_; }

    // A file logger's sink writing to the one log file (the directory is made when
    // missing). When a line would take the file past maximumFileSize, the file is emptied
    // and starts afresh: at most one log file is kept. None when the file cannot be opened.
    spdlog::sink_ptr fileSink(size_t maximumFileSize) const;

private:
    std::filesystem::path logsDirectory_;
    std::string fileName_;
};
