#include "platform/ui/BoxBlur.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ui {

namespace {

// Sum of each channel over the boxWidth pixels around every x of one row, edges extended.
void rowSums(const uint8_t* row, int width, int radius, uint32_t* out)
{
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int k = -radius; k <= radius; ++k) {
        const uint8_t* p = row + size_t(std::clamp(k, 0, width - 1)) * 4;
        s0 += p[0], s1 += p[1], s2 += p[2], s3 += p[3];
    }
    for (int x = 0; x < width; ++x) {
        uint32_t* o = out + size_t(x) * 4;
        o[0] = s0, o[1] = s1, o[2] = s2, o[3] = s3;
        const uint8_t* in = row + size_t(std::min(x + radius + 1, width - 1)) * 4;
        const uint8_t* gone = row + size_t(std::max(x - radius, 0)) * 4;
        s0 += in[0] - gone[0], s1 += in[1] - gone[1], s2 += in[2] - gone[2], s3 += in[3] - gone[3];
    }
}

// Column sums in Acc: 32 bits while a box of 255s fits, else 64.
template <typename Acc>
void convolveWith(const PixelBuffer& src, const PixelBuffer& dst, int boxWidth, int boxHeight)
{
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

    std::vector<Acc> column(n, 0);
    for (int k = -ry; k <= ry; ++k) {
        const uint32_t* s = sumsOf(k, entering);
        for (size_t i = 0; i < n; ++i)
            column[i] += s[i];
    }
    // Rounded mean by multiplication: a quotient's fraction is at least 1 / area away from
    // the next whole number, far more than the error of the product.
    const double inverse = 1.0 / double(area), half = double(area / 2);
    for (int y = 0; y < h; ++y) {
        uint8_t* out = dst.data + dst.rowBytes * size_t(y);
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t((double(column[i]) + half) * inverse + 1e-12);
        if (y + 1 == h)
            break;
        const uint32_t* in = sumsOf(y + ry + 1, entering);
        const uint32_t* outgoing = sumsOf(y - ry, leaving);
        for (size_t i = 0; i < n; ++i)
            column[i] = Acc(column[i] + in[i] - outgoing[i]);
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
    if (uint64_t(boxWidth) * boxHeight * 255 < (uint64_t(1) << 32))
        convolveWith<uint32_t>(src, dst, boxWidth, boxHeight);
    else
        convolveWith<uint64_t>(src, dst, boxWidth, boxHeight);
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
