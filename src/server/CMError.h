#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A failed server call: the status the transport reported (0: no reply), the reply's
// "errorCode" as an integer (0 when absent) and its "errorInfo".
class CMError {
public:
    static std::shared_ptr<CMError> errorWithHttpStatus(
        int64_t httpStatus, int64_t serviceStatus, std::string errorInfo);

    const std::string& errorInfo() const { return errorInfo_; }
    void setErrorInfo(std::string value) { errorInfo_ = std::move(value); }
    int64_t httpStatus() const { return httpStatus_; }
    void setHttpStatus(int64_t value) { httpStatus_ = value; }
    int64_t serviceStatus() const { return serviceStatus_; }
    void setServiceStatus(int64_t value) { serviceStatus_ = value; }

private:
    std::string errorInfo_;
    int64_t httpStatus_ = 0;
    int64_t serviceStatus_ = 0;
};
