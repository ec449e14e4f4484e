#pragma once

#include "engine/media/VideoSize.h"

#include <string>

// What the capture and the engine ask about the hardware.
class IOSHardware {
public:
    // The machine identifier, e.g. "iPhone10,3".
    static std::string platform();
    // True for identifiers that begin with a model known to take 1280 x 720 pictures.
    static bool isHDVideoCapableDevice(const std::string& platform);
    static bool isHDVideoCapable();
    // 1280 x 720 on an HD-capable device, else 640 x 480; the camera is not read.
    static VideoSize HDVideoSize(const std::string& cameraId);
    // Camera identifiers end in "1" for the front camera and "0" for the back one.
    static bool isFrontCamera(const std::string& cameraId);
    static bool isBackCamera(const std::string& cameraId);
};
