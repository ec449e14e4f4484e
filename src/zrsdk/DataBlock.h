#pragma once

#include <cstdint>
#include <mutex>

// The media layer's shared data block: the bytes from base to limit, shared by every message
// block that points to it and freed when the last of them lets go. The count is read and
// changed under the block's own lock, since users release on any thread.
struct datab {
    uint8_t* base = nullptr;
    uint8_t* limit = nullptr;
    // Frees the bytes when set; a block made in place has none, its bytes going with it.
    void (*freeFn)(void*) = nullptr;
    int32_t ref = 1;
    std::mutex lock;

    // A block of `size` bytes whose header sits at the start of one allocation of
    // headerBytes + size, the bytes beginning headerBytes in. None when memory runs out.
    static datab* makeInPlace(size_t headerBytes, size_t size);

    void retain();
    // Lowers the count; the block is gone when it reaches zero.
    void release();
    int32_t refCount();
    size_t size() const { return size_t(limit - base); }
};
