#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace services {

// A picture in memory, in planes, as a camera gives it. The bi-planar 4:2:0 video-range
// form ("420v") has a Y plane of width x height samples and a CbCr plane of interleaved
// Cb, Cr pairs at half width and half height; each plane's rows are bytesPerRow apart,
// which may be more than the samples of a row. The planes' addresses are readable only
// between lockBaseAddress and unlockBaseAddress. Handed from one thread to another, not
// shared for writing.
class PixelBuffer {
public:
    static constexpr uint32_t kFormat420v = (uint32_t('4') << 24) | (uint32_t('2') << 16) | (uint32_t('0') << 8) | uint32_t('v');

    struct Plane {
        int32_t width = 0;
        int32_t height = 0;
        int32_t bytesPerRow = 0;
        std::vector<uint8_t> bytes;
    };

    PixelBuffer(uint32_t format, int32_t width, int32_t height, std::vector<Plane> planes);
    // A zeroed "420v" picture whose planes' rows are bytesPerRow apart (at least the width).
    static std::shared_ptr<PixelBuffer> makeBiPlanar(int32_t width, int32_t height, int32_t bytesPerRow);

    uint32_t pixelFormat() const { return format_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    size_t planeCount() const { return planes_.size(); }
    int32_t widthOfPlane(size_t plane) const;
    int32_t heightOfPlane(size_t plane) const;
    int32_t bytesPerRowOfPlane(size_t plane) const;
    size_t dataSizeOfPlane(size_t plane) const;
    // Null unless the buffer is locked.
    const uint8_t* baseAddressOfPlane(size_t plane) const;

    // 0 on success, else the platform's error status.
    int32_t lockBaseAddress();
    void unlockBaseAddress();
    bool isLocked() const { return locks_.load() > 0; }

    // For whoever fills the picture (the camera source, tests).
    uint8_t* mutablePlane(size_t plane);
    // Tests: every later lock fails with this status.
    void failLocksForTesting(int32_t status) { lockError_ = status; }

private:
    uint32_t format_;
    int32_t width_;
    int32_t height_;
    std::vector<Plane> planes_;
    std::atomic<int> locks_ { 0 };
    std::atomic<int32_t> lockError_ { 0 };
};

} // namespace services
