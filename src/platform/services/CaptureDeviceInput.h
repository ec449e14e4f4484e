#pragma once

#include "platform/services/CaptureDevice.h"

#include <memory>
#include <string>

namespace services {

// A camera as the input of a capture session.
class CaptureDeviceInput {
public:
    // None, with the reason in `error` when given, when there is no camera or the user has
    // refused or is not allowed camera access.
    static std::shared_ptr<CaptureDeviceInput> make(std::shared_ptr<CaptureDevice> device, std::string* error = nullptr);

    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

private:
    std::shared_ptr<CaptureDevice> device_;
};

} // namespace services
