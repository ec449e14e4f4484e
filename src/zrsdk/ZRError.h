#pragma once

#include "zrsdk/ZRObject.h"

#include <cstdint>
#include <memory>
#include <string>

// An error or warning of the engine, and the end reason of a call.
class ZRError : public ZRObject {
public:
    ZRError() = default;
    ZRError(int32_t code, std::string msg)
        : code_(code)
        , msg_(std::move(msg))
    {
    }
    static std::shared_ptr<ZRError> make(int32_t code, std::string msg);

    int32_t code() const { return code_; }
    void setCode(int32_t code) { code_ = code; }
    const std::string& msg() const { return msg_; }
    void setMsg(std::string msg) { msg_ = std::move(msg); }

    std::vector<ZRProperty> properties() const override;

private:
    int32_t code_ = 0;
    std::string msg_;
};
