/*
 * Hands out reference-counted message blocks from a busy and an idle list, so that frames of a
 * steady size reuse memory. A request tries the idle list, then creates a block while under
 * capacity, then sweeps the busy list for blocks whose users are gone, and last raises the
 * capacity. Nothing signals a block's return: the sweeps find it by its data's count. The public
 * calls take the lock, and the private helpers rely on it being held.
 */
#include "engine/media/MsgbAllocator.h"

#include "platform/foundation/Clock.h"
#include "zrsdk/MediaLog.h"

#include <algorithm>
#include <cstdio>

namespace {

int64_t nowMillis() { return foundation::Clock::current().nowMicros() / 1000; }

constexpr size_t kNameMax = 63;

// The data block's header lives in the room kept for it at the start of each allocation.
static_assert(sizeof(datab) <= MsgbAllocator::kHeaderBytes);

} // namespace

// Blocks join at the tail and housekeeping trims from the head, so the block idle for longest goes
// first.
void MsgbAllocator::List::append(msgb* block)
{
    block->next = nullptr;
    block->prev = tail;
    if (tail)
        tail->next = block;
    else
        head = block;
    tail = block;
    ++count;
}

void MsgbAllocator::List::remove(msgb* block)
{
    if (block->prev)
        block->prev->next = block->next;
    else
        head = block->next;
    if (block->next)
        block->next->prev = block->prev;
    else
        tail = block->prev;
    // Clearing the links means a loop that goes on after a removal must have read next beforehand.
    block->prev = block->next = nullptr;
    --count;
}

MsgbAllocator::MsgbAllocator(int32_t limit, const std::string& name)
    : limit_(limit)
    , capacity_(limit > 0 ? limit : 3)
    , lastStatsMillis_(nowMillis())
{
    char text[kNameMax + 1];
    if (name.empty())
        std::snprintf(text, sizeof text, "alloc_%p", static_cast<void*>(this));
    else
        std::snprintf(text, sizeof text, "alloc_%s_%p", name.c_str(), static_cast<void*>(this));
    name_ = text;
    ref_ = 1;
    MediaLog::log(MediaLog::Level::Message, "[%s] %s", name_.c_str(), "msgb_allocator_init");
}

MsgbAllocator::~MsgbAllocator()
{
    MediaLog::log(MediaLog::Level::Message, "[%s] %s", name_.c_str(), "msgb_allocator_uninit");
    std::lock_guard lock(mutex_);
    capacity_ = 3;
    --ref_;
    freeAll(busy_);
    freeAll(idle_);
}

void MsgbAllocator::freeAll(List& list)
{
    while (msgb* block = list.head) {
        list.remove(block);
        msgb::freeMessage(block);
    }
}

size_t MsgbAllocator::payloadOf(msgb* block) { return block->data->size() - kSlack; }

// A count of 1 is the pool's own reference; a user's duplicate makes it at least 2.
bool MsgbAllocator::isFree(msgb* block) { return block->data->refCount() == 1; }

msgb* MsgbAllocator::get(size_t size)
{
    std::lock_guard lock(mutex_);
    const int64_t now = nowMillis();
    if (now - lastStatsMillis_ > kHousekeepingMillis) {
        housekeeping(now);
        // housekeeping has just zeroed the counter, so the present request starts it again at 1.
        requests_ = 1;
    } else {
        ++requests_;
    }

    // First fit, not best fit: a small request may take a much larger idle block.
    for (msgb* block = idle_.head; block; block = block->next) {
        if (payloadOf(block) >= size) {
            idle_.remove(block);
            busy_.append(block);
            return msgb::dup(block);
        }
    }

    // Idle blocks too small for this request still count against the capacity.
    if (busy_.count + idle_.count < capacity_)
        return create(size);

    // The first free block that is large enough stays in the busy list and is reused in place.
    // Every other free one moves to the idle list, including those too small.
    msgb* chosen = nullptr;
    for (msgb* block = busy_.head; block;) {
        msgb* next = block->next;
        if (isFree(block)) {
            if (!chosen && payloadOf(block) >= size) {
                chosen = block;
            } else {
                busy_.remove(block);
                idle_.append(block);
            }
        }
        block = next;
    }
    if (chosen)
        return msgb::dup(chosen);

    if (limit_ <= 0) {
        capacity_ += 3;
    } else if (capacity_ >= limit_) {
        ++failures_;
        return nullptr;
    } else {
        // Growth stops at the limit: a pool limited to 5 and cut to 3 by housekeeping grows by
        // min(3, 5 - 3) = 2.
        capacity_ += std::min(3, limit_ - capacity_);
    }
    return create(size);
}

msgb* MsgbAllocator::create(size_t size)
{
    // All three allocations come before any bookkeeping, so a failure changes only the failure
    // count.
    msgb* block = msgb::make();
    datab* data = block ? datab::makeInPlace(kHeaderBytes, size + kSlack) : nullptr;
    msgb* copy = data ? msgb::make() : nullptr;
    if (!copy) {
        if (data)
            data->release();
        delete block;
        ++failures_;
        return nullptr;
    }
    block->data = data;
    block->readPos = block->writePos = data->base + kHeadroom;
    ++created_;
    bytes_ += int32_t(size);
    busy_.append(block);
    // The duplicate, made from memory taken above, so that a block in the list always has
    // a user to come back from.
    data->retain();
    copy->data = data;
    copy->readPos = block->readPos;
    copy->writePos = block->writePos;
    return copy;
}

void MsgbAllocator::housekeeping(int64_t now)
{
    for (msgb* block = busy_.head; block;) {
        msgb* next = block->next;
        if (isFree(block)) {
            busy_.remove(block);
            idle_.append(block);
        }
        block = next;
    }

    MediaLog::log(MediaLog::Level::Message,
        "[%s]: ref: %d, byte_size: %d bytes, alloc faliure(new, all): %d (%d/%d), size: %d, fixed_size: %d, "
        "queue: %d, empty queue: %d",
        name_.c_str(), ref_, bytes_, failures_, created_, requests_, capacity_, limit_, busy_.count, idle_.count);

    const int32_t busy = busy_.count;
    if (busy + idle_.count < 4) {
        capacity_ = 3;
    } else {
        // Idle blocks are kept to match the busy ones, with at least three in total. With 2 busy
        // and 5 idle, three idle blocks are freed, the total is 4 and the capacity becomes 4 / 3 *
        // 3 + 3 = 6.
        const int32_t keep = busy == 0 ? 3 : busy == 1 ? 3 - busy : busy;
        while (idle_.count > keep) {
            msgb* block = idle_.head;
            idle_.remove(block);
            bytes_ -= int32_t(payloadOf(block));
            msgb::freeMessage(block);
        }
        const int32_t total = busy + idle_.count;
        capacity_ = total < 4 ? 3 : total / 3 * 3 + 3;
    }
    // The rounding up must not take a limited pool past its limit.
    if (limit_ > 0)
        capacity_ = std::min(capacity_, limit_);

    // bytes_ is not reset with the counters, since it follows the blocks the pool still holds.
    lastStatsMillis_ = now;
    failures_ = 0;
    created_ = 0;
    requests_ = 0;
}

MsgbAllocator::Stats MsgbAllocator::stats() const
{
    std::lock_guard lock(mutex_);
    return Stats { ref_, bytes_, failures_, created_, requests_, capacity_, limit_, busy_.count, idle_.count };
}
