#include "components/QNLogWrapper.h"

#include <spdlog/spdlog.h>

void QNLogWrapper::logInfo(const std::string& text) { spdlog::info("{} {}", "[Info]", text); }

void QNLogWrapper::logError(const std::string& text)
{
    spdlog::error("{} {}", "[Error]", text);
    spdlog::default_logger()->flush();
}

void QNLogWrapper::logVerbose(const std::string& text) { spdlog::trace("{} {}", "[Verbose]", text); }
