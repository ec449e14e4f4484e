#pragma once

#include "support/RuntimeFixture.h"

#include "engine/media/IOSCapture.h"
#include "platform/foundation/Device.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/PixelBuffer.h"

#include <memory>
#include <vector>

namespace fenwa::test {

// A device that takes HD pictures on a current system, camera access granted, the manual
// clock, and helpers to build camera pictures by hand.
class CaptureFixture : public RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        services::CaptureDevice::resetForTesting();
        services::CaptureDevice::setAuthorizationStatusForTesting(services::CaptureDevice::AuthorizationStatus::Authorized);
        foundation::Device::current().setMachineIdentifier("iPhone8,1");
        foundation::Device::current().setSystemVersion("12.1");
    }
    void TearDown() override
    {
        RuntimeFixture::TearDown();
        foundation::Device::current().resetForTesting();
        services::CaptureDevice::resetForTesting();
    }

    // A "420v" picture whose Y at (x, y) is luma(x, y) and whose CbCr pair at (cx, cy) is
    // (cb(cx, cy), cr(cx, cy)); row padding is filled with 0xEE.
    template <class Luma, class Cb, class Cr>
    static std::shared_ptr<services::PixelBuffer> picture(int32_t width, int32_t height, int32_t stride, Luma luma, Cb cb, Cr cr)
    {
        auto buffer = services::PixelBuffer::makeBiPlanar(width, height, stride);
        uint8_t* y = buffer->mutablePlane(0);
        std::fill(y, y + buffer->dataSizeOfPlane(0), 0xEE);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
                y[size_t(row) * stride + column] = uint8_t(luma(column, row));
        uint8_t* cbcr = buffer->mutablePlane(1);
        std::fill(cbcr, cbcr + buffer->dataSizeOfPlane(1), 0xEE);
        for (int32_t row = 0; row < height / 2; ++row)
            for (int32_t pair = 0; pair < width / 2; ++pair) {
                cbcr[size_t(row) * stride + 2 * pair] = uint8_t(cb(pair, row));
                cbcr[size_t(row) * stride + 2 * pair + 1] = uint8_t(cr(pair, row));
            }
        return buffer;
    }
};

// The planes of a converted frame.
struct Frame {
    int width = 0, height = 0;
    uint32_t aspectX = 0, aspectY = 0, reserved = 0;
    std::vector<uint8_t> y, u, v;
    size_t bytes = 0; // read to write position
};

inline Frame readFrame(const msgb* block)
{
    Frame frame;
    const uint8_t* header = block->readPos - 16;
    uint16_t size[2];
    uint32_t rest[3];
    std::memcpy(size, header, 4);
    std::memcpy(rest, header + 4, 12);
    frame.width = size[0];
    frame.height = size[1];
    frame.aspectX = rest[0];
    frame.aspectY = rest[1];
    frame.reserved = rest[2];
    const size_t luma = size_t(frame.width) * frame.height;
    const size_t chroma = luma / 4;
    frame.y.assign(block->readPos, block->readPos + luma);
    frame.u.assign(block->readPos + luma, block->readPos + luma + chroma);
    frame.v.assign(block->readPos + luma + chroma, block->readPos + luma + 2 * chroma);
    frame.bytes = size_t(block->writePos - block->readPos);
    return frame;
}

} // namespace fenwa::test
