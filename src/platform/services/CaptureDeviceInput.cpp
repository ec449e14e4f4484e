/*
 * Checks the camera and the user's permission before building an input, so a caller gets either a
 * usable pointer or null with a reason.
 */
#include "platform/services/CaptureDeviceInput.h"

namespace services {

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::make(std::shared_ptr<CaptureDevice> device, std::string* error)
{
    auto fail = [error](const char* why) {
        if (error)
            *error = why;
        return std::shared_ptr<CaptureDeviceInput>();
    };
    if (!device)
        return fail("no camera");
    // NotDetermined is let through: only an explicit refusal or restriction stops the input.
    const auto status = CaptureDevice::authorizationStatus();
    if (status == CaptureDevice::AuthorizationStatus::Denied || status == CaptureDevice::AuthorizationStatus::Restricted)
        return fail("camera access is not allowed");
    return std::make_shared<CaptureDeviceInput>(std::move(device));
}

} // namespace services
