#include "platform/ui/BoxBlur.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ui {

namespace {

// Sum of each channel over the boxWidth pixels around every x of one row, edges extended.
void rowSums(const uint8_t* row, int width, int radius, uint32_t* out)
{
    auto at = [&](int x, int c) -> uint32_t { return row[size_t(std::clamp(x, 0, width - 1)) * 4 + c]; };
    for (int c = 0; c < 4; ++c) {
        uint32_t s = 0;
        for (int k = -radius; k <= radius; ++k)
            s += at(k, c);
        for (int x = 0; x < width; ++x) {
            out[size_t(x) * 4 + c] = s;
            s += at(x + radius + 1, c);
            s -= at(x - radius, c);
        }
    }
}

} // namespace

long BoxBlur::convolve(const PixelBuffer& src, const PixelBuffer& dst, int boxWidth, int boxHeight)
{
    if (!src.data || !dst.data)
        return NullBuffer;
    if (boxWidth < 1 || boxHeight < 1 || boxWidth % 2 == 0 || boxHeight % 2 == 0 || boxWidth > kMaxBox
        || boxHeight > kMaxBox)
        return InvalidKernelSize;
    if (src.width <= 0 || src.height <= 0 || src.rowBytes < size_t(src.width) * 4 || dst.width < src.width
        || dst.height < src.height || dst.rowBytes < size_t(dst.width) * 4)
        return BufferSizeMismatch;
    const uint8_t* srcEnd = src.data + src.rowBytes * (src.height - 1) + size_t(src.width) * 4;
    const uint8_t* dstEnd = dst.data + dst.rowBytes * (dst.height - 1) + size_t(dst.width) * 4;
    if (src.data < dstEnd && dst.data < srcEnd)
        return BuffersOverlap;

    const int w = src.width, h = src.height, rx = boxWidth / 2, ry = boxHeight / 2;
    const uint64_t area = uint64_t(boxWidth) * boxHeight;
    const size_t n = size_t(w) * 4;
    auto row = [&](int y) { return src.data + src.rowBytes * size_t(std::clamp(y, 0, h - 1)); };

    // Rows above and below the image repeat the first and last rows.
    std::vector<uint32_t> first(n), last(n), entering(n), leaving(n);
    rowSums(row(0), w, rx, first.data());
    rowSums(row(h - 1), w, rx, last.data());
    auto sumsOf = [&](int y, std::vector<uint32_t>& scratch) -> const uint32_t* {
        if (y <= 0)
            return first.data();
        if (y >= h - 1)
            return last.data();
        rowSums(row(y), w, rx, scratch.data());
        return scratch.data();
    };

    std::vector<uint64_t> column(n, 0);
    for (int k = -ry; k <= ry; ++k) {
        const uint32_t* s = sumsOf(k, entering);
        for (size_t i = 0; i < n; ++i)
            column[i] += s[i];
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* out = dst.data + dst.rowBytes * size_t(y);
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t((column[i] + area / 2) / area);
        if (y + 1 == h)
            break;
        const uint32_t* in = sumsOf(y + ry + 1, entering);
        const uint32_t* outgoing = sumsOf(y - ry, leaving);
        for (size_t i = 0; i < n; ++i)
            column[i] = column[i] + in[i] - outgoing[i];
    }
    return NoError;
}

std::shared_ptr<Image> BoxBlur::blurred(const Image& image, int boxWidth, int boxHeight, int passes, long* error)
{
    auto fail = [&](long code) -> std::shared_ptr<Image> {
        if (error)
            *error = code;
        return nullptr;
    };
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return fail(BufferSizeMismatch);
    auto a = std::make_shared<Image>(image);
    a->setFrames({}, {});
    if (passes <= 0) {
        if (error)
            *error = NoError;
        return a;
    }
    Image b(image.pixelWidth(), image.pixelHeight(), image.scale());
    Image* from = a.get();
    Image* to = &b;
    for (int i = 0; i < passes; ++i) {
        PixelBuffer s {from->data(), from->pixelWidth(), from->pixelHeight(), size_t(from->stride())};
        PixelBuffer d {to->data(), to->pixelWidth(), to->pixelHeight(), size_t(to->stride())};
        long code = convolve(s, d, boxWidth, boxHeight);
        if (code != NoError)
            return fail(code);
        std::swap(from, to);
    }
    if (from != a.get())
        std::memcpy(a->data(), from->data(), size_t(a->stride()) * a->pixelHeight());
    if (error)
        *error = NoError;
    return a;
}

} // namespace ui
