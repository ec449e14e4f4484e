#include "GraphicsTestSupport.h"

#include "platform/ui/BoxBlur.h"
#include "platform/ui/Pixels.h"

#include <algorithm>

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
