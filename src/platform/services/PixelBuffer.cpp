/*
 * Stores a picture's planes and counts the locks that make them readable. Plane queries answer 0
 * or null for an index out of range. Locks nest, so two lockBaseAddress calls need two unlocks
 * before baseAddressOfPlane gives null again.
 */
#include "platform/services/PixelBuffer.h"

#include <algorithm>

namespace services {

PixelBuffer::PixelBuffer(uint32_t format, int32_t width, int32_t height, std::vector<Plane> planes)
    : format_(format)
    , width_(width)
    , height_(height)
    , planes_(std::move(planes))
{
}

std::shared_ptr<PixelBuffer> PixelBuffer::makeBiPlanar(int32_t width, int32_t height, int32_t bytesPerRow)
{
    width = std::max(0, width);
    height = std::max(0, height);
    bytesPerRow = std::max(bytesPerRow, width);
    // Rounded up so an odd last row keeps its chroma: 4 x 3 with bytesPerRow 2 gets rows of 4
    // bytes, 12 bytes of Y, and 2 chroma rows of 2 pairs, 8 bytes.
    const int32_t chromaHeight = (height + 1) / 2;
    std::vector<Plane> planes(2);
    planes[0] = Plane { width, height, bytesPerRow, std::vector<uint8_t>(size_t(bytesPerRow) * size_t(height)) };
    planes[1] = Plane { (width + 1) / 2, chromaHeight, bytesPerRow, std::vector<uint8_t>(size_t(bytesPerRow) * size_t(chromaHeight)) };
    return std::make_shared<PixelBuffer>(kFormat420v, width, height, std::move(planes));
}

int32_t PixelBuffer::widthOfPlane(size_t plane) const { return plane < planes_.size() ? planes_[plane].width : 0; }
int32_t PixelBuffer::heightOfPlane(size_t plane) const { return plane < planes_.size() ? planes_[plane].height : 0; }
int32_t PixelBuffer::bytesPerRowOfPlane(size_t plane) const { return plane < planes_.size() ? planes_[plane].bytesPerRow : 0; }
size_t PixelBuffer::dataSizeOfPlane(size_t plane) const { return plane < planes_.size() ? planes_[plane].bytes.size() : 0; }

const uint8_t* PixelBuffer::baseAddressOfPlane(size_t plane) const
{
    if (plane >= planes_.size() || !isLocked())
        return nullptr;
    return planes_[plane].bytes.data();
}

int32_t PixelBuffer::lockBaseAddress()
{
    // A failed lock isn't counted, so the caller must not unlock after it, or it would undo
    // another holder's lock.
    if (const int32_t error = lockError_.load())
        return error;
    ++locks_;
    return 0;
}

void PixelBuffer::unlockBaseAddress()
{
    int current = locks_.load();
    // Stops at 0. With one lock and two unlocks at once, a plain decrement could reach -1, and the
    // next lock would give 0 and read as unlocked.
    while (current > 0 && !locks_.compare_exchange_weak(current, current - 1)) { }
}

uint8_t* PixelBuffer::mutablePlane(size_t plane) { return plane < planes_.size() ? planes_[plane].bytes.data() : nullptr; }

} // namespace services
