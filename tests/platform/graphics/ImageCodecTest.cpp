/*
 * Round-trips small pictures through PNG, JPEG and GIF, and checks both the pixels that come back
 * and the inputs that must give no image. Expected pixels are known in advance: PNG and JPEG data
 * comes mostly from the image class's own encoders, while the grey PNG and the GIFs are written
 * with libpng and giflib, so the decoder is also tested on data it did not produce. Damaged inputs
 * are made by cutting or patching bytes of good files. Comparisons go through rgbaAt and
 * pixelNear, with tolerance 0 where no loss is expected and a small one where premultiplying or
 * JPEG loses precision.
 */
#include "GraphicsTestSupport.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"

#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <fstream>

using namespace fenwa::test;
using ui::Image;
using ui::ImageCodec;

namespace {

// A deterministic picture with detail everywhere, so that JPEG quality matters.
std::shared_ptr<Image> noisyPicture(int w, int h)
{
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    // The fixed seed makes two calls with the same size give the same picture, so a failure can be
    // repeated and encodings at different qualities can be compared.
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            // A smooth ramp across the row: with w = 16 the last column gets 15 * 255 / 16 = 239.
            p[0] = uint8_t(x * 255 / w);
            p[1] = uint8_t(rng() & 0xFF);
            // The cast wraps on wide pictures: at x = 64, y = 0 the value 256 becomes 0.
            p[2] = uint8_t((x ^ y) * 4);
            p[3] = 255;
        }
    return Image::fromRGBA(rgba.data(), w, h, size_t(w) * 4);
}

} // namespace

TEST(ImageCodec, PngKeepsEveryPixelThroughBytesAndFile)
{
    // Opaque, half-transparent and fully transparent pixels side by side.
    const std::vector<uint8_t> rgba = {
        255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, //
        255, 255, 255, 128, 10, 200, 30, 200, 0, 0, 0, 0, //
    };
    // Each row is 3 pixels of 4 bytes, hence the stride of 12. The last argument is the scale.
    auto image = Image::fromRGBA(rgba.data(), 3, 2, 12, 2.0);
    ASSERT_TRUE(image);
    auto bytes = image->pngData();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(ImageCodec::sniff(*bytes), ImageCodec::Format::PNG);

    TempFolder folder;
    auto file = folder.path() / "round.png";
    ASSERT_TRUE(image->writePNG(file));
    // Counts the entries of the folder, which was empty before the write, so only round.png may be
    // there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file left";

    for (const auto& decoded : {Image::fromData(*bytes, 2.0), Image::fromFile(file, 2.0)}) {
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixelWidth(), 3);
        EXPECT_EQ(decoded->pixelHeight(), 2);
        // Size is pixels divided by scale: 3 / 2 = 1.5 wide and 2 / 2 = 1 high.
        EXPECT_EQ(decoded->size(), (ui::Size {1.5, 1}));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint8_t* want = &rgba[(y * 3 + x) * 4];
                // At alpha 0 premultiplied colour is zero whatever it was before, so only the
                // alpha can be compared.
                if (want[3] == 0) {
                    EXPECT_EQ(rgbaAt(*decoded, x, y).a, 0);
                    continue;
                }
                // Premultiplied storage loses at most a step at partial alpha.
                EXPECT_TRUE(pixelNear(rgbaAt(*decoded, x, y), {want[0], want[1], want[2], want[3]}, 1)) << x << "," << y;
            }
    }
}

TEST(ImageCodec, GreyAndPalettePngsBecomeRgba)
{
    // A grey PNG written with libpng itself.
    const uint8_t grey[4] = {0, 85, 170, 255};
    // libpng's simplified API needs the structure zeroed and its version set before use.
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 2;
    png.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // This macro takes the structure itself, not its address, and stores the room needed in size
    // without writing data. A row stride of 0 means tightly packed rows.
    ASSERT_TRUE(png_image_write_get_memory_size(png, size, 0, grey, 0, nullptr));
    std::string bytes(size, '\0');
    // Here size goes in as the capacity of the buffer and comes out as the number of bytes
    // written, which the resize below then applies.
    ASSERT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, grey, 0, nullptr));
    bytes.resize(size);

    auto image = Image::fromData(bytes);
    ASSERT_TRUE(image);
    // Pixel (1, 0) is grey[1] = 85 and (0, 1) is grey[2] = 170. The single value must reach all
    // three colour channels, with alpha filled in as 255.
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 1, 0), {85, 85, 85, 255}, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 0, 1), {170, 170, 170, 255}, 0));
}

TEST(ImageCodec, DamagedOrUnknownDataGivesNoImage)
{
    auto good = *noisyPicture(16, 16)->pngData();
    auto jpeg = *noisyPicture(16, 16)->jpegData(0.8);
    std::string badChunk = good;
    // The signature takes bytes 0 to 7 and the header chunk bytes 8 to 32. Byte 40 lies in the
    // type field of the chunk that follows, which its checksum covers.
    badChunk[40] ^= 0x55; // inside the first chunk: its checksum no longer matches
    // The header chunk claiming a width of 40000 pixels, with a valid checksum.
    std::string hugePng = good;
    // Bytes 16 to 19 hold the width, high byte first: 0x00009C40 is 40000.
    hugePng[16] = 0, hugePng[17] = 0, hugePng[18] = char(0x9C), hugePng[19] = 0x40;
    // A PNG checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12. It is stored high byte first at offset 29. Without this step the file could be
    // refused for its checksum, and the width would go untested.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(hugePng.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        hugePng[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);

    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"text", "not an image at all"},
        {"png signature only", good.substr(0, 8)},
        {"truncated png", good.substr(0, good.size() / 2)},
        {"png with a damaged chunk", badChunk},
        {"png claiming a huge width", hugePng},
        {"jpeg header only", jpeg.substr(0, 20)},
        {"gif signature only", "GIF89a"},
    };
    for (const auto& [what, bytes] : cases)
        EXPECT_EQ(Image::fromData(bytes), nullptr) << what;
    EXPECT_EQ(Image::fromFile("/nonexistent/picture.png"), nullptr);
}

TEST(ImageCodec, JpegQualityChangesTheSizeOfTheOutput)
{
    // Large and noisy enough for the quality setting to show clearly in the byte count; a flat
    // picture would compress well at any setting.
    auto image = noisyPicture(128, 96);
    auto low = image->jpegData(0.1), mid = image->jpegData(0.6), high = image->jpegData(1.0);
    ASSERT_TRUE(low && mid && high);
    EXPECT_LT(low->size(), mid->size());
    EXPECT_LT(mid->size(), high->size());
    // Asks for more than a factor of two between the ends, so a quality that hardly matters fails
    // too.
    EXPECT_LT(low->size() * 2, high->size());
    // Out-of-range qualities are held to the ends of the scale.
    EXPECT_EQ(image->jpegData(-3)->size(), image->jpegData(0)->size());
    EXPECT_EQ(image->jpegData(7)->size(), high->size());

    auto decoded = Image::fromData(*high);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(ImageCodec::sniff(*high), ImageCodec::Format::JPEG);
    EXPECT_EQ(decoded->pixelWidth(), 128);
    EXPECT_EQ(decoded->pixelHeight(), 96);
}

TEST(ImageCodec, JpegKeepsColoursAndDropsAlphaOverBlack)
{
    auto image = Image::withColor(ui::Color::rgb255(200, 60, 30), {32, 32});
    // White at half alpha over black gives 0.5 * 255, about 128 in each channel, which is the
    // value expected after flattening.
    auto halfClear = Image::withColor(ui::Color::rgb255(255, 255, 255, 0.5), {16, 16});
    ASSERT_TRUE(image && halfClear);

    TempFolder folder;
    ASSERT_TRUE(image->writeJPEG(folder.path() / "user_icon.jpg", 1.0));
    auto decoded = Image::fromFile(folder.path() / "user_icon.jpg");
    ASSERT_TRUE(decoded);
    // JPEG is lossy even at full quality, hence the tolerance of 3. A flat picture keeps the error
    // that small.
    EXPECT_TRUE(pixelNear(rgbaAt(*decoded, 16, 16), {200, 60, 30, 255}, 3));

    auto flattened = Image::fromData(*halfClear->jpegData(1.0));
    ASSERT_TRUE(flattened);
    EXPECT_TRUE(pixelNear(rgbaAt(*flattened, 8, 8), {128, 128, 128, 255}, 3));

    // An image without pixels gives no data in either format.
    EXPECT_FALSE(Image(0, 0).jpegData(0.5));
    EXPECT_FALSE(Image(0, 0).pngData());
    // Writing does not create missing parent folders; it reports failure.
    EXPECT_FALSE(image->writeJPEG(folder.path() / "missing-folder" / "x.jpg", 1.0));
}

namespace {

// One frame for makeGif. Tests fill it by position, so the order of the fields matters, and the
// last one may be left out for a frame without transparency. Left and top place the frame on the
// screen, while indices run row by row within the frame itself.
struct GifFrameSpec {
    int left, top, width, height;
    std::vector<uint8_t> indices; // width * height palette indices
    int delayHundredths;
    int disposal;
    int transparent = NO_TRANSPARENT_COLOR;
};

// Output callback for giflib. UserData is the string handed to EGifOpen, and giflib takes a return
// value other than length as a failed write.
int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(length));
    return length;
}

// Palette: 0 black, 1 red, 2 green, 3 blue.
std::string makeGif(int width, int height, const std::vector<GifFrameSpec>& frames, bool interlace = false)
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    EXPECT_TRUE(gif);
    // Selects GIF89a, the version that has the graphics control extension written for each frame
    // below.
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // giflib accepts only a power of two as the number of colours.
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 2, 0, map), GIF_OK);
    for (const auto& f : frames) {
        GraphicsControlBlock gcb {f.disposal, false, f.delayHundredths, f.transparent};
        GifByteType ext[4];
        size_t len = EGifGCBToExtension(&gcb, ext);
        // The control extension applies to the image that follows it, so it must be written before
        // the image descriptor.
        EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext), GIF_OK);
        // No local colour map is given, so the indices refer to the palette of the screen.
        EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, interlace, nullptr), GIF_OK);
        std::vector<GifPixelType> row(size_t(f.width));
        auto put = [&](int y) {
            for (int x = 0; x < f.width; ++x)
                row[size_t(x)] = f.indices[size_t(y * f.width + x)];
            EXPECT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
        };
        // giflib only records the interlace flag and compresses rows in the order they arrive, so
        // the rows must be sent in interlaced order here. For 9 rows that is 0, 8, then 4, then 2,
        // 6, then 1, 3, 5, 7.
        if (interlace) {
            const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = offsets[pass]; y < f.height; y += steps[pass])
                    put(y);
        } else {
            for (int y = 0; y < f.height; ++y)
                put(y);
        }
    }
    // Closing writes the trailer and frees gif, so out is complete only after this call.
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    // The screen descriptor took its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    return out;
}

const RGBA kRed {255, 0, 0, 255}, kGreen {0, 255, 0, 255}, kBlue {0, 0, 255, 255}, kClear {0, 0, 0, 0};

} // namespace

TEST(ImageCodec, GifFramesDurationsAndDisposal)
{
    std::string bytes = makeGif(4, 4,
        {
            {0, 0, 4, 4, std::vector<uint8_t>(16, 1), 10, DISPOSE_DO_NOT},
            // The top-left pixel of this frame is transparent and lets the red through.
            {1, 1, 2, 2, {0, 2, 2, 2}, 20, DISPOSE_BACKGROUND, 0},
            {0, 0, 1, 1, {3}, 0, DISPOSE_PREVIOUS},
            {3, 3, 1, 1, {3}, 5, DISPOSE_DO_NOT},
        });
    auto image = Image::fromData(bytes, 2.0);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frames().size(), 4u);
    // Hundredths become seconds, and a delay of 0 is read as 0.1, as the third frame shows.
    EXPECT_EQ(image->frameDurations(), (std::vector<double> {0.1, 0.2, 0.1, 0.05}));
    EXPECT_EQ(image->size(), (ui::Size {2, 2}));
    EXPECT_EQ(image->frames()[1]->scale(), 2.0);
    const auto& f = image->frames();

    EXPECT_TRUE(pixelNear(rgbaAt(*image, 2, 2), kRed, 0)) << "the image itself shows the first frame";
    EXPECT_TRUE(pixelNear(rgbaAt(*f[1], 1, 1), kRed, 0)) << "transparent index keeps what lay below";
    EXPECT_TRUE(pixelNear(rgbaAt(*f[1], 2, 2), kGreen, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*f[1], 0, 0), kRed, 0));
    // Frame 1 went back to the background (transparent) before frame 2 was drawn.
    EXPECT_TRUE(pixelNear(rgbaAt(*f[2], 2, 2), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*f[2], 0, 0), kBlue, 0));
    // Disposal cleared only the 2 x 2 rectangle of frame 1; red outside it stays.
    EXPECT_TRUE(pixelNear(rgbaAt(*f[2], 3, 0), kRed, 0));
    // Frame 2 went back to the previous picture: no blue at the top left any more.
    EXPECT_TRUE(pixelNear(rgbaAt(*f[3], 0, 0), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*f[3], 3, 3), kBlue, 0));
    // Frame 2 restores the picture that already had the cleared rectangle, so (1, 2) is still
    // transparent here.
    EXPECT_TRUE(pixelNear(rgbaAt(*f[3], 1, 2), kClear, 0));
}

TEST(ImageCodec, GifStillsInterlacingAndBrokenFrames)
{
    // One frame is a still image.
    auto still = Image::fromData(makeGif(2, 1, {{0, 0, 2, 1, {1, 3}, 0, DISPOSE_DO_NOT}}));
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->frames().empty());
    EXPECT_TRUE(pixelNear(rgbaAt(*still, 1, 0), kBlue, 0));

    // Interlaced rows land where they belong.
    std::vector<uint8_t> rows;
    // Row y has colour y % 4. If the decoder took the stored order as it stands, row 1 would show
    // source row 8 (black), row 6 source row 3 (blue) and row 7 source row 5 (red), so each check
    // below would fail.
    for (int y = 0; y < 9; ++y)
        rows.push_back(uint8_t(y % 4));
    auto interlaced = Image::fromData(makeGif(1, 9, {{0, 0, 1, 9, rows, 0, DISPOSE_DO_NOT}}, true));
    ASSERT_TRUE(interlaced);
    EXPECT_TRUE(pixelNear(rgbaAt(*interlaced, 0, 1), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*interlaced, 0, 6), kGreen, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*interlaced, 0, 7), kBlue, 0));

    // A frame that reaches past the screen is cut at its edge.
    auto clipped = Image::fromData(makeGif(2, 2, {{1, 1, 3, 3, std::vector<uint8_t>(9, 2), 0, DISPOSE_DO_NOT}}));
    ASSERT_TRUE(clipped);
    EXPECT_TRUE(pixelNear(rgbaAt(*clipped, 1, 1), kGreen, 0));
    // Only the frame's first pixel falls on the 2 x 2 screen. Uncovered pixels are transparent,
    // not black from palette index 0.
    EXPECT_TRUE(pixelNear(rgbaAt(*clipped, 0, 0), kClear, 0));

    // Cut short inside the third frame: the first two stand.
    std::string three = makeGif(8, 8,
        {{0, 0, 8, 8, std::vector<uint8_t>(64, 1), 10, DISPOSE_DO_NOT},
            {0, 0, 8, 8, std::vector<uint8_t>(64, 2), 10, DISPOSE_DO_NOT},
            {0, 0, 8, 8, std::vector<uint8_t>(64, 3), 10, DISPOSE_DO_NOT}});
    std::string two = makeGif(8, 8,
        {{0, 0, 8, 8, std::vector<uint8_t>(64, 1), 10, DISPOSE_DO_NOT},
            {0, 0, 8, 8, std::vector<uint8_t>(64, 2), 10, DISPOSE_DO_NOT}});
    // Both files agree up to the trailer byte of the shorter one, so the cut keeps 26 bytes of the
    // third frame: 8 of control extension, 10 of image descriptor and the start of its compressed
    // pixels.
    auto truncated = Image::fromData(three.substr(0, two.size() + 25));
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->frames().size(), 2u);

    // A logical screen beyond the limits is refused before anything is allocated.
    std::string huge = makeGif(2, 2, {{0, 0, 2, 2, {1, 1, 1, 1}, 0, DISPOSE_DO_NOT}});
    // Bytes 6 to 9 hold the screen's width and height, so this declares 65535 x 65535.
    huge[6] = huge[7] = huge[8] = huge[9] = char(0xFF);
    EXPECT_EQ(Image::fromData(huge), nullptr);
}

TEST(ImageCodec, GifSizesBeyondTheLimitAreRefusedBeforeAnyPixelIsDecoded)
{
    auto frames = [](int count) {
        return std::vector<GifFrameSpec>(size_t(count), {0, 0, 1, 1, {1}, 10, DISPOSE_DO_NOT});
    };
    // Patches the declared screen, low byte first, in a copy of the file: 4097 is 0x1001, stored
    // as 01 10. The frames keep their 1 x 1 size.
    auto withScreen = [](std::string gif, int width, int height) {
        gif[6] = char(width & 0xff);
        gif[7] = char(width >> 8);
        gif[8] = char(height & 0xff);
        gif[9] = char(height >> 8);
        return gif;
    };
    struct Row {
        const char* label;
        std::string bytes;
        size_t frames; // 0: refused
    };
    // The limit counts screen area times frames, not the area the frames cover. 16 * 1024 * 1024 =
    // 16777216 pixels still pass; 4097 * 4096 is 4096 pixels more and is refused, as is a 17th
    // frame.
    const std::vector<Row> rows = {
        // A few hundred bytes that would cost a 3840 x 15360 screen.
        {"a tiny file declaring a 3840 x 15360 screen", withScreen(makeGif(1, 1, frames(1)), 3840, 15360), 0},
        {"a 4097 x 4096 screen", withScreen(makeGif(1, 1, frames(1)), 4097, 4096), 0},
        {"17 frames of 1024 x 1024", makeGif(1024, 1024, frames(17)), 0},
        {"16 frames of 1024 x 1024 fill the limit exactly", makeGif(1024, 1024, frames(16)), 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Shows that the length of the input gives no hint of the cost of decoding it.
        EXPECT_LT(row.bytes.size(), 1000u);
        auto image = ImageCodec::decodeGIF(row.bytes);
        if (row.frames == 0) {
            EXPECT_EQ(image, nullptr);
        } else {
            ASSERT_TRUE(image);
            EXPECT_EQ(image->frames().size(), row.frames);
        }
    }
}
