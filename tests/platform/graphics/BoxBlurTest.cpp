#include "GraphicsTestSupport.h"

#include "platform/ui/BoxBlur.h"
#include "platform/ui/Pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace fenwa::test;
using ui::BoxBlur;
using ui::Image;
using ui::PixelBuffer;

namespace {

std::shared_ptr<Image> blackWithWhiteDot(int w, int h, int dotX, int dotY)
{
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    uint8_t* dot = &rgba[(size_t(dotY) * w + dotX) * 4];
    dot[0] = dot[1] = dot[2] = 255;
    return Image::fromRGBA(rgba.data(), w, h, size_t(w) * 4);
}

PixelBuffer bufferOf(Image& image)
{
    return {image.data(), image.pixelWidth(), image.pixelHeight(), size_t(image.stride())};
}

// How many of the samples from a - r to a + r land on pixel j once clamped to 0..n-1.
uint64_t samplesOn(int j, int a, int r, int n)
{
    int64_t lo = a - r, hi = a + r;
    int64_t from = j == 0 ? lo : std::max<int64_t>(lo, j), to = j == n - 1 ? hi : std::min<int64_t>(hi, j);
    if (n == 1)
        from = lo, to = hi;
    return to >= from ? uint64_t(to - from + 1) : 0;
}

// The rounded mean of the box around each pixel, by counting the samples of each pixel.
std::vector<uint8_t> referenceBlur(const Image& image, int bw, int bh)
{
    const int w = image.pixelWidth(), h = image.pixelHeight();
    std::vector<uint8_t> out(size_t(w) * h * 4);
    const uint64_t area = uint64_t(bw) * bh;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                uint64_t sum = 0;
                for (int sy = 0; sy < h; ++sy)
                    for (int sx = 0; sx < w; ++sx)
                        sum += samplesOn(sx, x, bw / 2, w) * samplesOn(sy, y, bh / 2, h)
                            * image.data()[(size_t(sy) * w + sx) * 4 + c];
                out[(size_t(y) * w + x) * 4 + c] = uint8_t((sum + area / 2) / area);
            }
    return out;
}


// The blur as it was first written (each row's sums made twice, one double division per
// channel), kept as the reference for the pixels of the faster one.
namespace reference {

// Sum of each channel over the boxWidth pixels around every x of one row, edges extended.
void referenceRowSums(const uint8_t* row, int width, int radius, uint32_t* out)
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
void referenceConvolveWith(const PixelBuffer& src, const PixelBuffer& dst, int boxWidth, int boxHeight)
{
    const int w = src.width, h = src.height, rx = boxWidth / 2, ry = boxHeight / 2;
    const uint64_t area = uint64_t(boxWidth) * boxHeight;
    const size_t n = size_t(w) * 4;
    auto row = [&](int y) { return src.data + src.rowBytes * size_t(std::clamp(y, 0, h - 1)); };

    // Rows above and below the image repeat the first and last rows.
    std::vector<uint32_t> first(n), last(n), entering(n), leaving(n);
    referenceRowSums(row(0), w, rx, first.data());
    referenceRowSums(row(h - 1), w, rx, last.data());
    auto sumsOf = [&](int y, std::vector<uint32_t>& scratch) -> const uint32_t* {
        if (y <= 0)
            return first.data();
        if (y >= h - 1)
            return last.data();
        referenceRowSums(row(y), w, rx, scratch.data());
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


// The whole pass, as the blur did it before (arguments already checked).
void convolve(const PixelBuffer& src, const PixelBuffer& dst, int boxWidth, int boxHeight)
{
    if (uint64_t(boxWidth) * boxHeight * 255 < (uint64_t(1) << 32))
        referenceConvolveWith<uint32_t>(src, dst, boxWidth, boxHeight);
    else
        referenceConvolveWith<uint64_t>(src, dst, boxWidth, boxHeight);
}

} // namespace reference

} // namespace

TEST(BoxBlur, OneWhiteDotOnBlackSpreadsAsABox)
{
    auto image = blackWithWhiteDot(21, 21, 10, 10);
    long error = 1;
    auto blurred = BoxBlur::blurred(*image, 5, 3, 1, &error);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(error, BoxBlur::NoError);
    // 255 shared by the 15 pixels of a 5 x 3 box: 17 each, inside the box only.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            bool inside = std::abs(x - 10) <= 2 && std::abs(y - 10) <= 1;
            int v = inside ? 17 : 0;
            ASSERT_TRUE(pixelNear(rgbaAt(*blurred, x, y), {v, v, v, 255}, 0)) << x << "," << y;
        }
    writeSnapshot(*blurred->scaledTo({84, 84}), "boxblur-dot");
}

TEST(BoxBlur, EdgesRepeatTheBorderPixels)
{
    // A dot in the corner counts once for itself and once for each mirrored neighbour
    // beyond the edge: 4 of the 9 samples of a 3 x 3 box at the corner.
    auto image = blackWithWhiteDot(6, 6, 0, 0);
    auto blurred = BoxBlur::blurred(*image, 3, 3);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(rgbaAt(*blurred, 0, 0).r, (4 * 255 + 4) / 9);
    EXPECT_EQ(rgbaAt(*blurred, 1, 0).r, (2 * 255 + 4) / 9);
    EXPECT_EQ(rgbaAt(*blurred, 1, 1).r, (255 + 4) / 9);
    EXPECT_EQ(rgbaAt(*blurred, 2, 2).r, 0);
    EXPECT_EQ(rgbaAt(*blurred, 5, 5).a, 255);
}

TEST(BoxBlur, MatchesTheMeanOfEveryBoxForAnyShape)
{
    std::mt19937 rng(3);
    std::vector<uint8_t> rgba(17 * 11 * 4);
    for (auto& b : rgba)
        b = uint8_t(rng());
    auto image = Image::fromRGBA(rgba.data(), 17, 11, 17 * 4);
    // Boxes smaller than, as wide as, and much larger than the picture; the last two sum
    // past 32 bits.
    for (auto [bw, bh] : std::vector<std::pair<int, int>> {
             {1, 1}, {3, 5}, {9, 1}, {17, 11}, {41, 49}, {4097, 4097}, {BoxBlur::kMaxBox, BoxBlur::kMaxBox}}) {
        Image out(17, 11);
        ASSERT_EQ(BoxBlur::convolve(bufferOf(*image), bufferOf(out), bw, bh), BoxBlur::NoError);
        auto want = referenceBlur(*image, bw, bh);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), out.data())) << bw << " x " << bh;
    }
}

TEST(BoxBlur, SeveralPassesSpreadFurtherThanOne)
{
    auto image = blackWithWhiteDot(41, 41, 20, 20);
    auto once = BoxBlur::blurred(*image, 9, 9, 1);
    auto thrice = BoxBlur::blurred(*image, 9, 9, 3);
    ASSERT_TRUE(once && thrice);
    // Three passes as the blur of a picture does them: into one buffer, the next, and back.
    Image a(*image), b(41, 41);
    Image c(41, 41);
    ASSERT_EQ(BoxBlur::convolve(bufferOf(a), bufferOf(b), 9, 9), 0);
    ASSERT_EQ(BoxBlur::convolve(bufferOf(b), bufferOf(c), 9, 9), 0);
    ASSERT_EQ(BoxBlur::convolve(bufferOf(c), bufferOf(b), 9, 9), 0);
    EXPECT_TRUE(std::equal(b.data(), b.data() + b.stride() * 41, thrice->data()));

    EXPECT_EQ(rgbaAt(*once, 25, 20).r, 0);
    EXPECT_GT(rgbaAt(*thrice, 25, 20).r, 0);
    EXPECT_LT(rgbaAt(*thrice, 20, 20).r, rgbaAt(*once, 20, 20).r);
    EXPECT_EQ(rgbaAt(*thrice, 33, 20).r, 0) << "three 9-wide passes reach 12 pixels at most";
}

TEST(BoxBlur, RefusesBadKernelsAndBuffersWithoutWriting)
{
    auto image = blackWithWhiteDot(8, 8, 4, 4);
    Image out(8, 8), small(4, 8);
    std::fill(out.data(), out.data() + out.stride() * 8, 0x5A);
    PixelBuffer src = bufferOf(*image), dst = bufferOf(out);
    PixelBuffer noData {nullptr, 8, 8, 32}, shortRows {image->data(), 8, 8, 16};
    struct Case {
        const char* what;
        PixelBuffer s, d;
        int bw, bh;
        long want;
    };
    const std::vector<Case> cases = {
        {"even width", src, dst, 4, 3, BoxBlur::InvalidKernelSize},
        {"even height", src, dst, 3, 2, BoxBlur::InvalidKernelSize},
        {"zero", src, dst, 0, 1, BoxBlur::InvalidKernelSize},
        {"too large", src, dst, BoxBlur::kMaxBox + 2, 1, BoxBlur::InvalidKernelSize},
        {"no source", noData, dst, 3, 3, BoxBlur::NullBuffer},
        {"rows shorter than pixels", shortRows, dst, 3, 3, BoxBlur::BufferSizeMismatch},
        {"destination too small", src, bufferOf(small), 3, 3, BoxBlur::BufferSizeMismatch},
        {"in place", src, src, 3, 3, BoxBlur::BuffersOverlap},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxBlur::convolve(c.s, c.d, c.bw, c.bh), c.want) << c.what;
    EXPECT_TRUE(std::all_of(out.data(), out.data() + out.stride() * 8, [](uint8_t v) { return v == 0x5A; }));

    long error = 0;
    EXPECT_EQ(BoxBlur::blurred(*image, 2, 2, 3, &error), nullptr);
    EXPECT_EQ(error, BoxBlur::InvalidKernelSize);
}

TEST(BoxBlur, GivesThePixelsOfTheFirstImplementation)
{
    std::mt19937 rng(11);
    struct Shape {
        int w, h;
        size_t padding; // bytes past each row's pixels
    };
    // Boxes around the limits of the arithmetic: small, wider than the picture, an area just
    // below and just above 2^23, sums past 32 bits.
    const std::vector<std::pair<int, int>> boxes = { { 1, 1 }, { 3, 3 }, { 1, 9 }, { 9, 1 }, { 5, 49 }, { 49, 49 },
        { 199, 3 }, { 2895, 2897 }, { 2897, 2897 }, { 4111, 4111 }, { BoxBlur::kMaxBox, 1 } };
    for (const Shape& shape : std::vector<Shape> { { 1, 1, 0 }, { 1, 7, 4 }, { 7, 1, 0 }, { 13, 9, 12 }, { 37, 20, 0 } }) {
        for (const bool white : { false, true }) {
            const size_t rowBytes = size_t(shape.w) * 4 + shape.padding;
            std::vector<uint8_t> pixels(rowBytes * shape.h);
            for (auto& b : pixels)
                b = white ? 255 : uint8_t(rng());
            const PixelBuffer src { pixels.data(), shape.w, shape.h, rowBytes };
            for (auto [bw, bh] : boxes) {
                SCOPED_TRACE(::testing::Message() << shape.w << "x" << shape.h << (white ? " white" : "") << ", box "
                                                  << bw << "x" << bh);
                std::vector<uint8_t> got(rowBytes * shape.h, 0), want(rowBytes * shape.h, 0);
                ASSERT_EQ(BoxBlur::convolve(src, { got.data(), shape.w, shape.h, rowBytes }, bw, bh), BoxBlur::NoError);
                reference::convolve(src, { want.data(), shape.w, shape.h, rowBytes }, bw, bh);
                for (int y = 0; y < shape.h; ++y)
                    ASSERT_EQ(std::memcmp(got.data() + rowBytes * y, want.data() + rowBytes * y, size_t(shape.w) * 4), 0)
                        << "row " << y;
            }
        }
    }

    // The incoming-call screen's blur: a full screen, three passes.
    const int w = 750, h = 1334;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (auto& b : rgba)
        b = uint8_t(rng());
    auto screen = Image::fromRGBA(rgba.data(), w, h, size_t(w) * 4);
    for (int box : { 9, 49 }) {
        auto blurred = BoxBlur::blurred(*screen, box, box, 3);
        ASSERT_TRUE(blurred);
        Image a(*screen), b(w, h);
        reference::convolve(bufferOf(a), bufferOf(b), box, box);
        reference::convolve(bufferOf(b), bufferOf(a), box, box);
        reference::convolve(bufferOf(a), bufferOf(b), box, box);
        EXPECT_EQ(std::memcmp(blurred->data(), b.data(), size_t(b.stride()) * h), 0) << "box " << box;
    }
}
