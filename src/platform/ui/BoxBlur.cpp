#include "platform/ui/BoxBlur.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// floor(n / area) for every n below 256 * area, as (n * multiplier) >> shift on 32-bit n
// (exact while 256 * area * area <= 2^shift), or through a double when the area is too
// large for that.
struct Divider {
    explicit Divider(uint64_t area)
        : area(area)
    {
        shift = 0;
        while (shift < 64 && (uint64_t(1) << shift) / 256 / area < area)
            ++shift;
        exact = area < (uint64_t(1) << 23) && shift <= 56;
        if (exact)
            multiplier = uint32_t((uint64_t(1) << shift) / area + 1);
    }
    uint64_t area;
    unsigned shift = 0;
    uint32_t multiplier = 0;
    bool exact = false;
};

// The rounded means of one row of sums: dst[i] = (sums[i] + area / 2) / area.
void roundedMeans(const uint32_t* sums, size_t n, const Divider& divider, uint8_t* dst)
{
    const uint32_t half = uint32_t(divider.area / 2), multiplier = divider.multiplier;
    const unsigned shift = divider.shift;
    for (size_t i = 0; i < n; ++i)
        dst[i] = uint8_t((uint64_t(sums[i] + half) * multiplier) >> shift);
}

template <typename Acc>
void roundedMeansByDouble(const Acc* sums, size_t n, uint64_t area, uint8_t* dst)
{
    // A quotient's fraction is at least 1 / area away from the next whole number, far more
    // than the error of the product.
    const double inverse = 1.0 / double(area), half = double(area / 2);
    for (size_t i = 0; i < n; ++i)
        dst[i] = uint8_t((double(sums[i]) + half) * inverse + 1e-12);
}

// sums[i] += add[i] - sub[i] over one row of channels.
template <typename Acc>
void slide(Acc* sums, const uint8_t* add, const uint8_t* sub, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        sums[i] += Acc(add[i]) - Acc(sub[i]);
}

template <typename Acc>
void addScaled(Acc* sums, const uint8_t* row, Acc times, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        sums[i] += Acc(row[i]) * times;
}

// The sums over boxWidth pixels around every x of a row of column sums (4 channels a
// pixel), the border standing in for what lies beyond the edge.
template <typename Acc>
void rowSums(const Acc* column, int width, int radius, Acc* out)
{
    Acc s[4] = {};
    // The first box: radius copies of pixel 0 before the row, the row itself up to the
    // radius, and copies of the last pixel for what the row lacks.
    const int inside = std::min(radius, width - 1);
    for (int x = 0; x <= inside; ++x)
        for (int c = 0; c < 4; ++c)
            s[c] += column[size_t(x) * 4 + c];
    for (int c = 0; c < 4; ++c) {
        s[c] += column[c] * Acc(radius);
        s[c] += column[size_t(width - 1) * 4 + c] * Acc(radius - inside);
    }
    for (int x = 0; x < width; ++x) {
        const Acc* in = column + size_t(std::min(x + radius + 1, width - 1)) * 4;
        const Acc* gone = column + size_t(std::max(x - radius, 0)) * 4;
        Acc* o = out + size_t(x) * 4;
        for (int c = 0; c < 4; ++c) {
            o[c] = s[c];
            s[c] += in[c] - gone[c];
        }
    }
}

// Sliding sums down the columns (one row in, one row out), then along the row, then the
// rounded mean: each source row is read twice, each destination row written once. Acc
// holds a whole box's sum: 32 bits while a box of 255s fits, else 64.
template <typename Acc>
void convolveWith(const PixelBuffer& src, const PixelBuffer& dst, int boxWidth, int boxHeight)
{
    const int w = src.width, h = src.height, rx = boxWidth / 2, ry = boxHeight / 2;
    const uint64_t area = uint64_t(boxWidth) * boxHeight;
    const size_t n = size_t(w) * 4;
    auto row = [&](int y) { return src.data + src.rowBytes * size_t(std::clamp(y, 0, h - 1)); };
    const Divider divider(area);

    // Rows above and below the image repeat the first and last rows.
    std::vector<Acc> column(n, 0), sums(n);
    const int inside = std::min(ry, h - 1);
    for (int y = 0; y <= inside; ++y)
        addScaled<Acc>(column.data(), row(y), 1, n);
    addScaled<Acc>(column.data(), row(0), Acc(ry), n);
    addScaled<Acc>(column.data(), row(h - 1), Acc(ry - inside), n);

    for (int y = 0; y < h; ++y) {
        rowSums<Acc>(column.data(), w, rx, sums.data());
        uint8_t* out = dst.data + dst.rowBytes * size_t(y);
        if constexpr (sizeof(Acc) == 4) {
            if (divider.exact)
                roundedMeans(sums.data(), n, divider, out);
            else
                roundedMeansByDouble(sums.data(), n, area, out);
        } else {
            roundedMeansByDouble(sums.data(), n, area, out);
        }
        if (y + 1 < h)
            slide<Acc>(column.data(), row(y + ry + 1), row(y - ry), n);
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
    // The first pass reads the picture itself, and the passes take turns so that the last
    // one writes the result.
    Image b(image.pixelWidth(), image.pixelHeight(), image.scale());
    const Image* from = &image;
    for (int i = 0; i < passes; ++i) {
        Image* to = (passes - i) % 2 == 1 ? a.get() : &b;
        PixelBuffer s {const_cast<uint8_t*>(from->data()), from->pixelWidth(), from->pixelHeight(),
            size_t(from->stride())};
        PixelBuffer d {to->data(), to->pixelWidth(), to->pixelHeight(), size_t(to->stride())};
        long code = convolve(s, d, boxWidth, boxHeight);
        if (code != NoError)
            return fail(code);
        from = to;
    }
    if (error)
        *error = NoError;
    return a;
}

} // namespace ui
