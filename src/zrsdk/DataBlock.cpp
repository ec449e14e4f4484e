/*
 * Places the count, lock and byte range of a shared block in one malloc allocation with its bytes,
 * and tears it down when the last holder releases it.
 */
#include "zrsdk/DataBlock.h"

#include <cstdlib>
#include <new>

datab* datab::makeInPlace(size_t headerBytes, size_t size)
{
    if (headerBytes < sizeof(datab) || headerBytes % alignof(datab) != 0)
        return nullptr;
    void* memory = std::malloc(headerBytes + size);
    if (!memory)
        return nullptr;
    auto* block = new (memory) datab;
    block->base = static_cast<uint8_t*>(memory) + headerBytes;
    block->limit = block->base + size;
    return block;
}

void datab::retain()
{
    std::lock_guard guard(lock);
    ++ref;
}

int32_t datab::refCount()
{
    std::lock_guard guard(lock);
    return ref;
}

void datab::release()
{
    {
        // The inner scope unlocks before the teardown, since the mutex is part of the block being
        // destroyed.
        std::lock_guard guard(lock);
        if (--ref > 0)
            return;
    }
    if (freeFn)
        freeFn(base);
    this->~datab();
    std::free(this);
}
