/*
 * Turns PNG, JPEG and GIF bytes into Image pixels and writes images back as PNG or JPEG. The
 * public functions at the end forward to one helper per format, and decode() picks the helper from
 * the first bytes. Each decoder learns the dimensions first, holds them against withinLimits() and
 * only then allocates pixels. PNG passes through straight RGBA, JPEG lands directly in the native
 * word layout unless it holds inks, and GIF frames are painted one after another on a shared
 * canvas. A failed decode returns null and a failed encode an empty optional.
 */
#include "platform/ui/ImageCodec.h"

#include "platform/ui/Pixels.h"

#include <gif_lib.h>
#include <png.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace ui {

namespace {

// The side tests come first and short-circuit, so the product is at most 32767 x 32767 and cannot
// overflow. For example 5000 x 3000 is 15,000,000 pixels and passes, while 5000 x 4000 is
// 20,000,000, above the limit of 16,777,216, and fails.
bool withinLimits(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide
        && width * height <= Image::kMaxPixels;
}

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// ---- PNG: the simplified interface of libpng does its own error recovery.

std::shared_ptr<Image> decodePngBytes(const std::string& bytes, double scale)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    // Reads only the header, so the size is known before any pixel memory is taken.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        spdlog::debug("png: {}", png.message);
        png_image_free(&png);
        return nullptr;
    }
    if (!withinLimits(png.width, png.height)) {
        spdlog::warn("png: refusing a {} x {} image", png.width, png.height);
        png_image_free(&png);
        return nullptr;
    }
    // Asking for RGBA makes libpng expand grey, palette and opaque sources to four 8-bit channels.
    // It has to be set before PNG_IMAGE_SIZE, which computes the buffer size from the format.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means packed rows, which matches the width * 4 given to fromRGBA() below.
    if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
        spdlog::debug("png: {}", png.message);
        png_image_free(&png);
        return nullptr;
    }
    // Releases libpng's internal state only; width and height in the struct stay readable.
    png_image_free(&png);
    return Image::fromRGBA(rgba.data(), int(png.width), int(png.height), size_t(png.width) * 4, scale);
}

std::optional<std::string> encodePngBytes(const Image& image)
{
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return std::nullopt;
    // PNG stores straight alpha, so the premultiplied pixels are converted first.
    std::vector<uint8_t> rgba = image.rgbaBytes();
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.pixelWidth());
    png.height = png_uint_32(image.pixelHeight());
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // This pass only measures: it sets size to the bytes the encoded file needs, and the second
    // pass writes into a string of that length.
    if (!png_image_write_get_memory_size(png, size, 0, rgba.data(), 0, nullptr)) {
        spdlog::warn("png: {}", png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        spdlog::warn("png: {}", png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    // The write call stores the number of bytes it produced in size, so the string is cut to that.
    out.resize(size);
    return out;
}

// ---- JPEG: libjpeg reports errors through a longjmp back to the function that called
// setjmp. Those functions hold no C++ objects; what they fill lives in the caller.

struct JpegError {
    // Must stay the first member: libjpeg hands back a pointer to mgr, and jpegErrorExit() casts
    // it to JpegError to reach jump.
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. It must not return, because
// libjpeg cannot continue after a fatal error.
void jpegErrorExit(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    spdlog::debug("jpeg: {}", message);
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Receives warnings and trace messages, which are not fatal; dropping them keeps them off stderr
// and lets the work go on.
void jpegQuiet(j_common_ptr, int) {}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// On a little-endian machine the word 0xAARRGGBB lies in memory as B, G, R, A, so libjpeg can
// write and read Image's pixels without reordering. The skip variant makes the encoder ignore the
// fourth byte.
constexpr J_COLOR_SPACE kNativeWithAlpha = JCS_EXT_BGRA;
constexpr J_COLOR_SPACE kNativeSkipAlpha = JCS_EXT_BGRX;
#else
constexpr J_COLOR_SPACE kNativeWithAlpha = JCS_EXT_ARGB;
constexpr J_COLOR_SPACE kNativeSkipAlpha = JCS_EXT_XRGB;
#endif

struct JpegDecoding {
    jpeg_decompress_struct cinfo;
    JpegError error;
    std::vector<uint8_t> pixels; // native ARGB32, or CMYK while cmyk is set
    int width = 0;
    int height = 0;
    bool cmyk = false;
    bool adobeInverted = false;
};

// Every way out destroys cinfo. The handlers and setjmp must be in place before
// jpeg_create_decompress(), because that call can already fail.
bool runJpegDecode(const std::string& bytes, JpegDecoding* d)
{
    d->cinfo.err = jpeg_std_error(&d->error.mgr);
    d->error.mgr.error_exit = jpegErrorExit;
    d->error.mgr.emit_message = jpegQuiet;
    if (setjmp(d->error.jump)) {
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    // A ceiling on libjpeg's own working memory: progressive files make it hold the coefficients
    // of the whole picture, besides our pixel buffer.
    d->cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(&d->cinfo, bytesOf(bytes), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d->cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so ink files come out as CMYK and
    // decodeJpegBytes() finishes the conversion.
    d->cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    d->cinfo.out_color_space = d->cmyk ? JCS_CMYK : kNativeWithAlpha;
    // Fills output_width and output_height without starting decompression, so the limit check can
    // come before the buffer is sized.
    jpeg_calc_output_dimensions(&d->cinfo);
    if (!withinLimits(d->cinfo.output_width, d->cinfo.output_height)) {
        spdlog::warn("jpeg: refusing a {} x {} image", d->cinfo.output_width, d->cinfo.output_height);
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    d->width = int(d->cinfo.output_width);
    d->height = int(d->cinfo.output_height);
    d->adobeInverted = d->cinfo.saw_Adobe_marker;
    d->pixels.resize(size_t(d->width) * d->height * 4);
    jpeg_start_decompress(&d->cinfo);
    // libjpeg advances output_scanline as rows are read, so it serves as both the row index and
    // the end test.
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        JSAMPROW row = d->pixels.data() + size_t(d->cinfo.output_scanline) * d->width * 4;
        jpeg_read_scanlines(&d->cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d->cinfo);
    jpeg_destroy_decompress(&d->cinfo);
    return true;
}

std::shared_ptr<Image> decodeJpegBytes(const std::string& bytes, double scale)
{
    auto d = std::make_unique<JpegDecoding>();
    if (!runJpegDecode(bytes, d.get()))
        return nullptr;
    auto image = std::make_shared<Image>(d->width, d->height, scale);
    if (!d->cmyk) {
        // Decoded JPEG pixels are opaque, so straight and premultiplied values agree and can be
        // copied as they are.
        std::copy(d->pixels.begin(), d->pixels.end(), image->data());
        return image;
    }
    // Inks to light; Adobe's files store the inks inverted.
    uint8_t* out = image->data();
    const uint8_t* in = d->pixels.data();
    for (size_t i = 0, n = size_t(d->width) * d->height; i < n; ++i, in += 4, out += 4) {
        // Scales a colour by the light that black lets through, rounded to nearest. Inverted inks
        // 200 and 128 give (200 * 128 + 127) / 255 = 100; the same colour stored plainly is 55 and
        // 127, which the subtractions turn back into 200 and 128.
        auto light = [&](uint8_t ink, uint8_t k) {
            unsigned c = d->adobeInverted ? ink : 255u - ink;
            unsigned kk = d->adobeInverted ? k : 255u - k;
            return uint8_t((c * kk + 127) / 255);
        };
        pixels::store(out, pixels::pack(light(in[0], in[3]), light(in[1], in[3]), light(in[2], in[3]), 255));
    }
    return image;
}

struct JpegEncoding {
    jpeg_compress_struct cinfo;
    JpegError error;
    // Starts null so that libjpeg allocates it with malloc; encodeJpegBytes() copies the result
    // out and frees it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool runJpegEncode(const Image& image, int quality, JpegEncoding* e)
{
    e->cinfo.err = jpeg_std_error(&e->error.mgr);
    e->error.mgr.error_exit = jpegErrorExit;
    e->error.mgr.emit_message = jpegQuiet;
    if (setjmp(e->error.jump)) {
        jpeg_destroy_compress(&e->cinfo);
        return false;
    }
    jpeg_create_compress(&e->cinfo);
    jpeg_mem_dest(&e->cinfo, &e->buffer, &e->size);
    e->cinfo.image_width = JDIMENSION(image.pixelWidth());
    e->cinfo.image_height = JDIMENSION(image.pixelHeight());
    // Four bytes per pixel, counting the ignored one. jpeg_set_defaults() derives its settings
    // from in_color_space, so that must be set before it.
    e->cinfo.input_components = 4;
    e->cinfo.in_color_space = kNativeSkipAlpha;
    jpeg_set_defaults(&e->cinfo);
    // TRUE keeps the quantisation values within the 8 bits of baseline JPEG.
    jpeg_set_quality(&e->cinfo, quality, TRUE);
    jpeg_start_compress(&e->cinfo, TRUE);
    while (e->cinfo.next_scanline < e->cinfo.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPLE*>(image.data() + size_t(e->cinfo.next_scanline) * image.stride());
        jpeg_write_scanlines(&e->cinfo, &row, 1);
    }
    // Flushes the last bytes and stores the final address and length in buffer and size; neither
    // describes a complete file before this.
    jpeg_finish_compress(&e->cinfo);
    jpeg_destroy_compress(&e->cinfo);
    return true;
}

std::optional<std::string> encodeJpegBytes(const Image& image, double quality)
{
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return std::nullopt;
    // NaN would pass through clamp and leave lround without a defined result. Infinities of either
    // sign become full quality too.
    if (!std::isfinite(quality))
        quality = 1.0;
    // 0 gives 1, 0.8 gives 80, and anything above 1 gives 100.
    int q = std::clamp(int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)), 1, 100);
    auto e = std::make_unique<JpegEncoding>();
    bool ok = runJpegEncode(image, q, e.get());
    std::optional<std::string> out;
    if (ok && e->buffer)
        out = std::string(reinterpret_cast<const char*>(e->buffer), e->size);
    std::free(e->buffer);
    return out;
}

// ---- GIF: read record by record, so that a frame's size is checked before its pixels
// are read and a decompression bomb cannot make us allocate more than the limits.

struct GifSource {
    const uint8_t* data;
    size_t left;
};

int gifRead(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* src = static_cast<GifSource*>(gif->UserData);
    // At the end of the input the count falls short of the request, which giflib takes as a read
    // error.
    size_t n = std::min(src->left, size_t(std::max(length, 0)));
    std::memcpy(buffer, src->data, n);
    src->data += n;
    src->left -= n;
    return int(n);
}

// The image descriptors a GIF declares, found by walking its blocks without decoding any.
int64_t gifFrameCount(const std::string& bytes)
{
    const uint8_t* b = bytesOf(bytes);
    const size_t n = bytes.size();
    // Bytes in a colour table, three per entry: flags 0x87 has the top bit set and 7 in the low
    // bits, so 3 * (2 << 7) = 768. Without the top bit there is no table.
    auto colorTable = [](uint8_t flags) -> size_t { return flags & 0x80 ? 3 * (size_t(2) << (flags & 7)) : 0; };
    // Past the sub-blocks that start at i, or n when they run off the end.
    auto skipSubBlocks = [&](size_t i) {
        while (i < n && b[i] != 0)
            i += size_t(b[i]) + 1;
        return i < n ? i + 1 : n;
    };
    if (n < 13)
        return 0;
    // The signature and screen descriptor take 13 bytes, with the table flags at offset 10.
    size_t i = 13 + colorTable(b[10]);
    int64_t frames = 0;
    while (i < n) {
        if (b[i] == 0x2c) {
            // Counted before the length check, so a descriptor cut off by the end of the data
            // still counts.
            ++frames;
            if (i + 10 > n)
                break;
            // Ten descriptor bytes, an optional local table and one byte of LZW code size come
            // before the sub-blocks.
            i = skipSubBlocks(i + 10 + colorTable(b[i + 9]) + 1);
        } else if (b[i] == 0x21) {
            i = skipSubBlocks(i + 2);
        } else {
            break; // the trailer, or damage where giflib stops too
        }
    }
    return frames;
}

// A frame without a control block has delay 0 and so also gets 0.1 s; 2 gives 0.02 s.
double gifDelaySeconds(int hundredths) { return hundredths <= 1 ? 0.1 : hundredths / 100.0; }

std::shared_ptr<Image> decodeGifBytes(const std::string& bytes, double scale)
{
    GifSource source {bytesOf(bytes), bytes.size()};
    int error = 0;
    // giflib reads through the pointer to source until the handle is closed, so source must
    // outlive it; closer is declared later and is therefore destroyed first.
    GifFileType* gif = DGifOpen(&source, gifRead, &error);
    if (!gif) {
        spdlog::debug("gif: {}", GifErrorString(error));
        return nullptr;
    }
    struct Closer {
        GifFileType* gif;
        ~Closer()
        {
            int e = 0;
            DGifCloseFile(gif, &e);
        }
    } closer {gif};

    const int width = gif->SWidth, height = gif->SHeight;
    if (!withinLimits(width, height)) {
        spdlog::warn("gif: refusing a {} x {} screen", width, height);
        return nullptr;
    }
    // At 1000 x 1000 the division below gives 16, so a file that declares 17 frames is refused.
    const int64_t canvasPixels = int64_t(width) * height;
    // Every frame becomes a whole screen of pixels, so the count is checked before decoding.
    if (const int64_t frameCount = gifFrameCount(bytes); frameCount > Image::kMaxPixels / canvasPixels) {
        spdlog::warn("gif: refusing {} frames of {} x {}", frameCount, width, height);
        return nullptr;
    }
    // 0 is a fully transparent word, so the first frame is painted over nothing.
    std::vector<uint32_t> canvas(size_t(canvasPixels), 0);
    std::vector<uint32_t> previous;
    std::vector<GifPixelType> raster;
    std::vector<std::shared_ptr<Image>> frames;
    std::vector<double> durations;
    GraphicsControlBlock gcb {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    // Pixels still allowed, charged a whole screen per frame however small the frame's own
    // rectangle is.
    int64_t budget = Image::kMaxPixels;

    // A break inside the switch leaves only the switch, so the cases set done to end the loop.
    // Whichever way it ends, the frames composed so far are kept.
    for (bool done = false; !done;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            break;
        switch (type) {
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
                done = true;
                break;
            }
            // The first byte of an extension block is its length and the payload follows. The
            // values wait in gcb for the next image.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            // The remaining sub-blocks must be consumed even when unused, or the next record would
            // be read from the middle of this one.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                    done = true;
                    break;
                }
            }
            break;
        }
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(gif) == GIF_ERROR) {
                done = true;
                break;
            }
            const GifImageDesc& desc = gif->Image;
            // A local colour table takes precedence over the global one; with neither, map is null
            // and the frame paints nothing.
            const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
            if (!withinLimits(desc.Width, desc.Height) || desc.Left < 0 || desc.Top < 0 || budget < canvasPixels) {
                spdlog::warn("gif: stopping at a frame of {} x {}", desc.Width, desc.Height);
                done = true;
                break;
            }
            raster.assign(size_t(desc.Width) * desc.Height, 0);
            bool ok = true;
            // Interlaced rows arrive in four passes. For 10 rows the order is 0 8, then 4, then 2
            // 6, then 1 3 5 7 9, and each goes straight to its final place in raster.
            if (desc.Interlace) {
                static const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
                for (int pass = 0; pass < 4 && ok; ++pass)
                    for (int y = offsets[pass]; y < desc.Height && ok; y += steps[pass])
                        ok = DGifGetLine(gif, raster.data() + size_t(y) * desc.Width, desc.Width) != GIF_ERROR;
            } else {
                for (int y = 0; y < desc.Height && ok; ++y)
                    ok = DGifGetLine(gif, raster.data() + size_t(y) * desc.Width, desc.Width) != GIF_ERROR;
            }
            if (!ok) {
                done = true; // a damaged frame ends the animation; earlier frames stand
                break;
            }
            // Saved before painting, since the restore below needs the screen as it was without
            // this frame.
            if (gcb.DisposalMode == DISPOSE_PREVIOUS)
                previous = canvas;
            const int x0 = desc.Left, y0 = desc.Top;
            // A frame may reach past the screen, so only the overlap is painted; one that starts
            // beyond the edge leaves both loops empty.
            const int x1 = std::min(width, x0 + desc.Width), y1 = std::min(height, y0 + desc.Height);
            for (int y = y0; y < y1; ++y) {
                const GifPixelType* in = raster.data() + size_t(y - y0) * desc.Width;
                uint32_t* out = canvas.data() + size_t(y) * width;
                for (int x = x0; x < x1; ++x) {
                    int index = in[x - x0];
                    // A skipped pixel keeps what earlier frames left on the canvas.
                    // NO_TRANSPARENT_COLOR is negative, so it matches no index.
                    if (index == gcb.TransparentColor || !map || index >= map->ColorCount)
                        continue;
                    const GifColorType& c = map->Colors[index];
                    out[x] = pixels::pack(c.Red, c.Green, c.Blue, 255);
                }
            }
            auto frame = std::make_shared<Image>(width, height, scale);
            // The canvas and Image both pack rows at four bytes per pixel, so one copy moves the
            // whole screen.
            std::memcpy(frame->data(), canvas.data(), canvas.size() * 4);
            frames.push_back(std::move(frame));
            durations.push_back(gifDelaySeconds(gcb.DelayTime));
            budget -= canvasPixels;
            // Disposal runs after the frame was copied, so it affects only what the next frame is
            // painted over. Without x1 > x0, a frame beyond the right edge would give std::fill a
            // reversed range.
            if (gcb.DisposalMode == DISPOSE_BACKGROUND && x1 > x0) {
                for (int y = y0; y < y1; ++y)
                    std::fill(canvas.begin() + int64_t(y) * width + x0, canvas.begin() + int64_t(y) * width + x1, 0u);
            } else if (gcb.DisposalMode == DISPOSE_PREVIOUS && !previous.empty()) {
                canvas.swap(previous);
            }
            // A control block applies to one image only; its delay and transparency must not carry
            // over.
            gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
            break;
        }
        case TERMINATE_RECORD_TYPE:
        default:
            done = true;
            break;
        }
    }
    if (frames.empty())
        return nullptr;
    if (frames.size() == 1)
        return frames.front();
    auto image = std::make_shared<Image>(width, height, scale);
    // Copied before the next statement moves frames away.
    std::memcpy(image->data(), frames.front()->data(), size_t(canvasPixels) * 4);
    image->setFrames(std::move(frames), std::move(durations));
    return image;
}

} // namespace

ImageCodec::Format ImageCodec::sniff(const std::string& bytes)
{
    // Checks the length first, so input shorter than a signature, even empty, does not match it.
    auto starts = [&](const char* magic, size_t n) { return bytes.size() >= n && bytes.compare(0, n, magic, n) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return Format::PNG;
    if (starts("\xFF\xD8\xFF", 3))
        return Format::JPEG;
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return Format::GIF;
    return Format::Unknown;
}

// Null stands both for an unknown format and for a decoder that failed.
std::shared_ptr<Image> ImageCodec::decode(const std::string& bytes, double scale)
{
    switch (sniff(bytes)) {
    case Format::PNG:
        return decodePNG(bytes, scale);
    case Format::JPEG:
        return decodeJPEG(bytes, scale);
    case Format::GIF:
        return decodeGIF(bytes, scale);
    case Format::Unknown:
        break;
    }
    return nullptr;
}

std::shared_ptr<Image> ImageCodec::decodePNG(const std::string& bytes, double scale)
{
    return decodePngBytes(bytes, scale);
}

std::shared_ptr<Image> ImageCodec::decodeJPEG(const std::string& bytes, double scale)
{
    return decodeJpegBytes(bytes, scale);
}

std::shared_ptr<Image> ImageCodec::decodeGIF(const std::string& bytes, double scale)
{
    return decodeGifBytes(bytes, scale);
}

std::optional<std::string> ImageCodec::encodePNG(const Image& image) { return encodePngBytes(image); }

std::optional<std::string> ImageCodec::encodeJPEG(const Image& image, double quality)
{
    return encodeJpegBytes(image, quality);
}

} // namespace ui
