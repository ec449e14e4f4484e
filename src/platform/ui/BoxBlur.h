#pragma once

#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ui {

// Four 8-bit channels per pixel, rows rowBytes apart. The channels are treated alike, so
// the premultiplied ARGB32 of Image and straight RGBA blur the same way.
struct PixelBuffer {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t rowBytes = 0;
};

// The box convolution that blurred images are made with.
class BoxBlur {
public:
    enum Error : long {
        NoError = 0,
        InvalidKernelSize = -1, // even, below 1 or above kMaxBox
        NullBuffer = -2,
        BufferSizeMismatch = -3, // a row shorter than its pixels, or dst smaller than src
        BuffersOverlap = -4,
    };
    static constexpr int kMaxBox = 65535;

    // One pass: every pixel of dst (the first src.width × src.height of it) becomes the
    // rounded mean of the boxWidth × boxHeight pixels of src around it, the border pixels
    // standing in for those beyond the edge. Nothing is written on an error.
    static long convolve(const PixelBuffer& src, const PixelBuffer& dst, int boxWidth, int boxHeight);

    // passes convolutions of the image's pixels into a new image of the same size and
    // scale; none on an error, whose code goes to error when given.
    static std::shared_ptr<Image> blurred(const Image& image, int boxWidth, int boxHeight, int passes = 1,
        long* error = nullptr);
};

} // namespace ui
