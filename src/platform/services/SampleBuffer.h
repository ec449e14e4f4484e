#pragma once

#include "platform/services/PixelBuffer.h"

#include <cstdint>
#include <memory>

namespace services {

// One picture of a capture output with its presentation time (the clock's, microseconds).
struct SampleBuffer {
    std::shared_ptr<PixelBuffer> imageBuffer;
    int64_t presentationMicros = 0;
};

} // namespace services
