#include "components/QNLogFileWrapper.h"

#include "platform/foundation/LogSinks.h"

QNLogFileWrapper::QNLogFileWrapper(std::filesystem::path logsDirectory, std::string fileName)
    : logsDirectory_(std::move(logsDirectory))
    , fileName_(std::move(fileName))
{
}

spdlog::sink_ptr QNLogFileWrapper::fileSink(size_t maximumFileSize) const
{
    // No older copies: a copy would bear another name, and only fileName is a log file.
    return foundation::LogSinks::rollingFile(logFilePath(), maximumFileSize, 0);
}
