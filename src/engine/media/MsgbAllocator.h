#pragma once

#include "zrsdk/MessageBlock.h"

#include <cstdint>
#include <mutex>
#include <string>

// A pool of message blocks for frames of a steady size. A request gets a duplicate of a pool
// block of at least the size asked; the block comes back by itself when the user frees the
// duplicate. The pool grows three blocks at a time up to its limit (none when 0 or less),
// and at the first request after each 15 s it moves the blocks users gave back to its idle
// list, writes one statistics line and trims idle blocks it no longer needs.
// Any thread; one lock guards the pool, each block's count is read under the block's lock.
// Time is foundation::Clock::current()'s, so a manual clock drives the housekeeping.
class MsgbAllocator {
public:
    // Room kept before and after a block's payload, and the data block's header.
    static constexpr size_t kHeadroom = 32;
    static constexpr size_t kSlack = 48;
    static constexpr size_t kHeaderBytes = 96;
    static constexpr int64_t kHousekeepingMillis = 15'000;

    // Named "alloc_<name>_<address>", or "alloc_<address>" for an empty name.
    MsgbAllocator(int32_t limit, const std::string& name);
    // Frees the pool's own blocks; duplicates still held keep their data alive.
    ~MsgbAllocator();
    MsgbAllocator(const MsgbAllocator&) = delete;
    MsgbAllocator& operator=(const MsgbAllocator&) = delete;

    // A block with room for at least `size` bytes from its read position on, or none when
    // the limit is reached or memory runs out. The caller frees it with msgb::freeMessage.
    msgb* get(size_t size);

    // What the statistics line shows, for tests and the log.
    struct Stats {
        int32_t ref, byteSize, failures, created, requests, capacity, limit, busy, idle;
    };
    Stats stats() const;
    const std::string& name() const { return name_; }

private:
    struct List {
        msgb* head = nullptr;
        msgb* tail = nullptr;
        int32_t count = 0;
        void append(msgb* block);
        void remove(msgb* block);
    };

    static size_t payloadOf(msgb* block);
    static bool isFree(msgb* block);
    msgb* create(size_t size);
    void housekeeping(int64_t now);
    static void freeAll(List& list);

    mutable std::mutex mutex_;
    int32_t limit_;
    int32_t capacity_;
    int32_t bytes_ = 0;
    int32_t requests_ = 0;
    int32_t created_ = 0;
    int32_t failures_ = 0;
    int64_t lastStatsMillis_;
    std::string name_;
    int32_t ref_ = 0;
    List busy_;
    List idle_;
};
