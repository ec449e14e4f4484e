/*
 * Makes pictures from files, encoded bytes, raw RGBA rows or a flat colour, and turns them back
 * into bytes, files, crops and redrawn copies. A lookup by name runs through fromFile and fromData
 * to the codec, and its result is remembered in a process-wide table of weak pointers guarded by
 * one mutex. Pixels lie row after row without padding, four bytes each, in the form pixels::pack
 * gives; plain RGBA goes through pack and unpack, while a crop copies stored bytes unchanged. Bad
 * input or a failed load gives a null pointer.
 */
#include "platform/ui/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/Pixels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace ui {

// Negative sides become 0 and an unusable scale becomes 1. The buffer is sized from the clamped
// members, so they must be initialised before it; the size_t cast keeps the product out of int
// arithmetic.
Image::Image(int pixelWidth, int pixelHeight, double scale)
    : pixelWidth_(std::max(pixelWidth, 0))
    , pixelHeight_(std::max(pixelHeight, 0))
    , scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0)
    , pixels_(size_t(pixelWidth_) * pixelHeight_ * 4, 0)
{
}

namespace {

std::mutex& namedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The pictures named() decoded, by name and file; an entry lapses when its last holder goes.
std::unordered_map<std::string, std::weak_ptr<Image>>& namedImages()
{
    // Allocated once and never deleted, so the table outlives static destruction. Callers hold
    // namedMutex() while they touch it.
    static auto* images = new std::unordered_map<std::string, std::weak_ptr<Image>>;
    return *images;
}

} // namespace

uint64_t Image::nextContentsStamp()
{
    static std::atomic<uint64_t> next {1};
    // Relaxed order is enough because only the number must be unique across threads; it orders no
    // other memory. Counting starts at 1.
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<Image> Image::named(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::string base = name, type = "png";
    auto dot = name.rfind('.');
    // A dot counts as the start of a type only after the first character and with no slash behind
    // it: "a.b/icon" keeps the type png, and ".icon" stays whole.
    if (dot != std::string::npos && dot > 0 && name.find('/', dot) == std::string::npos) {
        base = name.substr(0, dot);
        type = name.substr(dot + 1);
    }
    // A name that already carries a scale suffix is looked up as it stands.
    double ownScale = 1;
    if (base.size() > 3 && base[base.size() - 3] == '@' && base.back() == 'x'
        && (base[base.size() - 2] == '2' || base[base.size() - 2] == '3'))
        ownScale = base[base.size() - 2] - '0';
    struct Candidate {
        std::string suffix;
        double scale;
    };
    std::vector<Candidate> candidates;
    // Largest scale first; a candidate that is missing or fails to decode gives way to the next.
    // "icon@2x" has ownScale 2 and is tried only under that exact name.
    if (ownScale == 1)
        candidates = {{"@3x", 3}, {"@2x", 2}, {"", 1}};
    else
        candidates = {{"", ownScale}};
    const auto& bundle = foundation::Bundle::main();
    for (const auto& c : candidates) {
        std::string file(base);
        file.append(c.suffix);
        auto path = bundle.pathForResource(file, type);
        if (!path)
            continue;
        // One decoded picture for all the holders of a resource asked for by the same name,
        // while any holds it: the screens and cells that show an icon or a wallpaper share
        // its pixels rather than each keeping a copy.
        const std::string key = name + '\n' + path->string();
        {
            std::lock_guard lock(namedMutex());
            if (auto shared = namedImages()[key].lock())
                return shared;
        }
        // Decoding happens outside the lock, so a slow file does not hold up lookups of other
        // names. The name is set before the picture enters the table, where other threads can find
        // it.
        if (auto image = fromFile(*path, c.scale)) {
            image->setName(name);
            std::lock_guard lock(namedMutex());
            namedImages()[key] = image;
            return image;
        }
    }
    return nullptr;
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path, double scale)
{
    auto bytes = foundation::FileManager::read(path);
    return bytes ? fromData(*bytes, scale) : nullptr;
}

std::shared_ptr<Image> Image::fromData(const std::string& bytes, double scale)
{
    return ImageCodec::decode(bytes, scale);
}

std::shared_ptr<Image> Image::withColor(const Color& color, Size size)
{
    auto px = [](double v) -> int64_t {
        double c = std::ceil(v - 1e-9);
        // Capping at one above kMaxSide keeps the integer conversion in range and still fails the
        // check below. The small subtraction absorbs rounding noise: 10.0000000001 gives 10, 10.2
        // gives 11.
        return std::isfinite(c) && c > 0 ? int64_t(std::min(c, double(kMaxSide) + 1)) : 0;
    };
    int64_t w = px(size.width), h = px(size.height);
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels)
        return nullptr;
    auto image = std::make_shared<Image>(int(w), int(h), 1.0);
    // Components are clamped to 0..1, NaN counting as 0, then rounded: 0.5 becomes 128.
    auto byte = [](double c) { return uint8_t(std::lround(std::clamp(std::isfinite(c) ? c : 0.0, 0.0, 1.0) * 255)); };
    uint32_t v = pixels::pack(byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    uint8_t* p = image->data();
    for (int64_t i = 0; i < w * h; ++i, p += 4)
        pixels::store(p, v);
    return image;
}

std::shared_ptr<Image> Image::fromRGBA(const uint8_t* rgba, int width, int height, size_t rowBytes, double scale)
{
    if (!rgba || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide
        || int64_t(width) * height > kMaxPixels || rowBytes < size_t(width) * 4)
        return nullptr;
    auto image = std::make_shared<Image>(width, height, scale);
    for (int y = 0; y < height; ++y) {
        // Input rows may be padded: at width 3 with rowBytes 16, 12 bytes are read and 4 skipped.
        const uint8_t* in = rgba + size_t(y) * rowBytes;
        uint8_t* out = image->data() + size_t(y) * image->stride();
        for (int x = 0; x < width; ++x, in += 4, out += 4)
            pixels::store(out, pixels::pack(in[0], in[1], in[2], in[3]));
    }
    return image;
}

Color Image::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_)
        return Color::clear();
    uint8_t c[4];
    pixels::unpack(pixels::load(pixels_.data() + (size_t(y) * pixelWidth_ + x) * 4), c);
    return Color::rgb255(c[0], c[1], c[2], c[3] / 255.0);
}

std::vector<uint8_t> Image::rgbaBytes() const
{
    std::vector<uint8_t> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); i += 4)
        pixels::unpack(pixels::load(pixels_.data() + i), out.data() + i);
    return out;
}

std::optional<std::string> Image::jpegData(double quality) const { return ImageCodec::encodeJPEG(*this, quality); }

std::optional<std::string> Image::pngData() const { return ImageCodec::encodePNG(*this); }

bool Image::writeJPEG(const std::filesystem::path& path, double quality) const
{
    auto bytes = jpegData(quality);
    return bytes && foundation::FileManager::writeAtomically(path, *bytes);
}

bool Image::writePNG(const std::filesystem::path& path) const
{
    auto bytes = pngData();
    return bytes && foundation::FileManager::writeAtomically(path, *bytes);
}

std::shared_ptr<Image> Image::cropped(const Rect& pixelRect) const
{
    if (!std::isfinite(pixelRect.x()) || !std::isfinite(pixelRect.y()) || !std::isfinite(pixelRect.width())
        || !std::isfinite(pixelRect.height()))
        return nullptr;
    // Whole pixels touched by the rectangle, as a bitmap crop takes them.
    Rect r = pixelRect.intersection(Rect(0, 0, pixelWidth_, pixelHeight_));
    if (r.isEmpty())
        return nullptr;
    // Rounding outwards keeps partly covered pixels: x from 1.2 to 3.7 becomes columns 1 to 3, a
    // width of 3.
    int x0 = int(std::floor(r.minX())), y0 = int(std::floor(r.minY()));
    int x1 = int(std::ceil(r.maxX())), y1 = int(std::ceil(r.maxY()));
    auto out = std::make_shared<Image>(x1 - x0, y1 - y0, 1.0);
    for (int y = y0; y < y1; ++y)
        std::memcpy(out->data() + size_t(y - y0) * out->stride(), pixels_.data() + (size_t(y) * pixelWidth_ + x0) * 4,
            size_t(x1 - x0) * 4);
    return out;
}

std::shared_ptr<Image> Image::scaledTo(Size size, double scale) const
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(size.width > 0) || !(size.height > 0))
        return nullptr;
    GraphicsContext context(size, scale, false);
    context.drawImage(*this, Rect(0, 0, size.width, size.height), GraphicsContext::BlendMode::Copy, 1.0);
    return context.makeImage();
}

std::shared_ptr<Image> Image::resizable(const EdgeInsets& caps, ResizingMode mode) const
{
    // Works on a copy because named() hands the same picture to several holders.
    auto copy = std::make_shared<Image>(*this);
    auto clean = [](double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; };
    copy->capInsets_ = {clean(caps.top), clean(caps.left), clean(caps.bottom), clean(caps.right)};
    copy->resizable_ = true;
    copy->resizingMode_ = mode;
    return copy;
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const
{
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = mode;
    return copy;
}

void Image::setFrames(std::vector<std::shared_ptr<Image>> frames, std::vector<double> durations)
{
    // Must come before frames is moved from, as it needs the count. Three frames with durations
    // {0.2} get {0.2, 0.1, 0.1}; surplus durations are dropped.
    durations.resize(frames.size(), 0.1);
    frames_ = std::move(frames);
    frameDurations_ = std::move(durations);
}

} // namespace ui
