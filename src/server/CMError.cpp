/*
 * Builds a shared error from a failed call's two statuses and its text, stored without checks.
 */
#include "server/CMError.h"

std::shared_ptr<CMError> CMError::errorWithHttpStatus(int64_t httpStatus, int64_t serviceStatus, std::string errorInfo)
{
    auto error = std::make_shared<CMError>();
    error->setHttpStatus(httpStatus);
    error->setServiceStatus(serviceStatus);
    error->setErrorInfo(std::move(errorInfo));
    return error;
}
