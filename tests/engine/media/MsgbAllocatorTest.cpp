/*
 * Checks a pool of message blocks: how it reuses and adds blocks, stops at a limit, trims idle
 * ones and reports its counters. Blocks come from get() and go back through msgb::freeMessage,
 * with no call on the pool itself. Housekeeping has no timer here: it runs inside the first get()
 * after the period has passed, so tests move the manual clock and then make a request. That
 * request is counted in the new period.
 */
#include "support/LogCapture.h"
#include "support/RuntimeFixture.h"

#include "engine/media/MsgbAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using fenwa::test::LogCapture;

class MsgbAllocatorTest : public fenwa::test::RuntimeFixture {
protected:
    void TearDown() override
    {
        // Pools local to a test are already destroyed at this point, which works because a block
        // outlives its pool. Entries given back earlier are null, and freeMessage accepts those.
        for (msgb* block : held)
            msgb::freeMessage(block);
        RuntimeFixture::TearDown();
    }
    // Remembers the block for TearDown. A failed request is not recorded, so release() indexes
    // count successful calls only.
    msgb* hold(MsgbAllocator& pool, size_t size)
    {
        msgb* block = pool.get(size);
        if (block)
            held.push_back(block);
        return block;
    }
    void release(size_t index)
    {
        msgb::freeMessage(held[index]);
        // Nulling the entry instead of erasing it prevents a second free in TearDown and keeps the
        // other indexes valid.
        held[index] = nullptr;
    }
    // Past the 15 s period, so the next request runs the housekeeping.
    void pastPeriod() { clock->setNowMicros(clock->nowMicros() + 15'001'000); }

    std::vector<msgb*> held;
};

TEST_F(MsgbAllocatorTest, GrowsThreeAtATimeWhenEveryBlockIsHeld)
{
    // A limit of 0 means the pool may keep growing; it starts with room for three.
    MsgbAllocator pool(0, "ioscap");
    EXPECT_EQ(pool.stats().capacity, 3);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(hold(pool, 1000), nullptr);
    EXPECT_EQ(pool.stats().capacity, 3);

    msgb* fourth = hold(pool, 1000);
    ASSERT_NE(fourth, nullptr);
    // Growing raises the capacity by three but makes just the one block needed, so 4 are created
    // for a capacity of 6. The byte size counts payloads only: 4 * 1000, without the 48 extra
    // bytes of each.
    const auto stats = pool.stats();
    EXPECT_EQ(stats.capacity, 6);
    EXPECT_EQ(stats.busy, 4);
    EXPECT_EQ(stats.created, 4);
    EXPECT_EQ(stats.byteSize, 4000);

    // The block's room: 32 bytes before the positions, the payload and 16 more after it.
    EXPECT_EQ(fourth->readPos, fourth->data->base + 32);
    EXPECT_EQ(fourth->writePos, fourth->readPos);
    EXPECT_EQ(fourth->data->limit - fourth->data->base, 1000 + 48);
    EXPECT_EQ(fourth->data->refCount(), 2); // the pool's and the user's
}

TEST_F(MsgbAllocatorTest, ALimitedPoolAnswersNothingAndTheNextLineCountsTheFailure)
{
    MsgbAllocator pool(4, "limited");
    EXPECT_EQ(pool.stats().capacity, 4);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(hold(pool, 64), nullptr);
    EXPECT_EQ(pool.get(64), nullptr);
    EXPECT_EQ(pool.stats().failures, 1);

    LogCapture log;
    // The clock moves before the release and the request, so the next get() closes the period. Its
    // line reports 4 blocks created in 5 requests, one failure, and the queues as they stood: 3
    // held and 1 free.
    pastPeriod();
    release(0);
    ASSERT_NE(hold(pool, 64), nullptr);
    EXPECT_TRUE(log.contains("[" + pool.name() + "]: ref: 1, byte_size: 256 bytes, alloc faliure(new, all): 1 (4/5), "
                                                   "size: 4, fixed_size: 4, queue: 3, empty queue: 1"))
        << log.all();
    const auto stats = pool.stats();
    // The counters start again after the line, and the request that triggered it is the first of
    // the new period.
    EXPECT_EQ(stats.failures, 0);
    EXPECT_EQ(stats.requests, 1);
    EXPECT_EQ(stats.created, 0);
    // The housekeeping's rounding up stops at the limit: four blocks stay the most.
    EXPECT_EQ(stats.capacity, 4);
    EXPECT_EQ(pool.get(64), nullptr);
    EXPECT_EQ(pool.stats().busy + pool.stats().idle, 4);
}

TEST_F(MsgbAllocatorTest, ABlockServesOnlyRequestsItCanHold)
{
    MsgbAllocator pool(0, "fit");
    for (int i = 0; i < 3; ++i)
        hold(pool, 100);
    for (int i = 0; i < 3; ++i)
        release(size_t(i));

    // The three free blocks are too small: a new one is made and they wait as idle blocks.
    msgb* large = hold(pool, 200);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->data->limit - large->data->base, 248);
    auto stats = pool.stats();
    EXPECT_EQ(stats.created, 4);
    EXPECT_EQ(stats.busy, 1);
    EXPECT_EQ(stats.idle, 3);

    // A smaller request takes an idle block.
    msgb* small = hold(pool, 80);
    // The block keeps the room it was made with, 100 + 48, so a user may get more than the 80
    // bytes asked for.
    EXPECT_EQ(small->data->limit - small->data->base, 148);
    stats = pool.stats();
    EXPECT_EQ(stats.created, 4);
    EXPECT_EQ(stats.idle, 2);
}

TEST_F(MsgbAllocatorTest, SteadyUseReachesAFixedSetOfBlocks)
{
    MsgbAllocator pool(0, "steady");
    for (int i = 0; i < 50; ++i) {
        msgb* block = pool.get(4096);
        ASSERT_NE(block, nullptr);
        block->readPos[4095] = uint8_t(i);
        msgb::freeMessage(block);
    }
    const auto stats = pool.stats();
    // One block is in use at a time, yet three are made: the pool fills its capacity before it
    // settles into reuse.
    EXPECT_EQ(stats.created, 3);
    EXPECT_EQ(stats.capacity, 3);
    EXPECT_EQ(stats.busy + stats.idle, 3);
}

TEST_F(MsgbAllocatorTest, HousekeepingKeepsIdleBlocksByTheBusyCount)
{
    struct Case {
        int busy, idle;
        int kept; // blocks the pool owns after the trimming
        int capacity;
    };
    // The rows fit one rule: once there are 4 blocks, idle ones are kept up to the larger of the
    // busy count and 3 minus it. With 1 busy and 5 idle that is 2, so 3 remain. The capacity
    // becomes the next multiple of three above the blocks kept, except that 3 stays 3.
    const Case cases[] = {
        { 1, 5, 3, 3 }, // keeps 3 - 1 idle blocks
        { 4, 4, 8, 9 }, // keeps as many idle as busy
        { 0, 5, 3, 3 }, // none busy keeps 3
        { 3, 2, 5, 6 }, // 5 blocks give 6
        { 3, 3, 6, 9 }, // 6 give 9
        { 1, 2, 3, 3 }, // fewer than 4: nothing trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.busy << " busy, " << c.idle << " idle");
        MsgbAllocator pool(0, "trim");
        std::vector<msgb*> blocks;
        // All blocks are taken before the first is returned; otherwise returned ones could be
        // reused and the pool would not reach the wanted total.
        for (int i = 0; i < c.busy + c.idle; ++i)
            blocks.push_back(pool.get(500));
        for (int i = 0; i < c.idle; ++i)
            msgb::freeMessage(blocks[size_t(i)]);

        LogCapture log;
        pastPeriod();
        // Housekeeping comes first and logs the counts from before the trimming. The request then
        // takes an idle block, which moves it between queues but leaves the total alone.
        msgb* next = pool.get(500);
        ASSERT_NE(next, nullptr);
        char line[128];
        std::snprintf(line, sizeof line, "queue: %d, empty queue: %d", c.busy, c.idle);
        EXPECT_TRUE(log.contains(line)) << log.all();
        const auto stats = pool.stats();
        EXPECT_EQ(stats.busy + stats.idle, c.kept);
        EXPECT_EQ(stats.capacity, c.capacity);
        EXPECT_EQ(stats.byteSize, 500 * c.kept);
        EXPECT_EQ(stats.requests, 1);

        msgb::freeMessage(next);
        // Starts after the blocks already freed above; those may have been trimmed away by now.
        for (int i = c.idle; i < c.busy + c.idle; ++i)
            msgb::freeMessage(blocks[size_t(i)]);
    }
}

TEST_F(MsgbAllocatorTest, NamesCarryThePoolsAddress)
{
    LogCapture log;
    auto named = std::make_unique<MsgbAllocator>(0, "ioscap");
    auto unnamed = std::make_unique<MsgbAllocator>(0, "");
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(named.get()));
    EXPECT_EQ(named->name(), std::string("alloc_ioscap_") + address);
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(unnamed.get()));
    EXPECT_EQ(unnamed->name(), std::string("alloc_") + address);
    EXPECT_TRUE(log.contains("[" + named->name() + "] msgb_allocator_init"));
    // Copied because the closing line is checked after the pool, and its name with it, has gone.
    const std::string name = named->name();
    named.reset();
    EXPECT_TRUE(log.contains("[" + name + "] msgb_allocator_uninit"));
}

TEST_F(MsgbAllocatorTest, ABlockHeldPastThePoolStaysUsable)
{
    auto pool = std::make_unique<MsgbAllocator>(0, "gone");
    msgb* block = pool->get(64);
    ASSERT_NE(block, nullptr);
    msgb* second = msgb::dup(block);
    pool.reset();
    // The two messages hold these references; the pool has dropped its own. The data therefore
    // survives until the second message is freed.
    EXPECT_EQ(block->data->refCount(), 2);
    block->readPos[63] = 7;
    msgb::freeMessage(block);
    EXPECT_EQ(second->readPos[63], 7);
    msgb::freeMessage(second);
}

TEST_F(MsgbAllocatorTest, UsersReleaseOnOtherThreadsWhileThePoolHandsOut)
{
    MsgbAllocator pool(6, "threads");
    std::mutex mutex;
    std::vector<msgb*> inFlight;
    std::atomic<bool> done { false };
    std::thread user([&] {
        while (!done.load()) {
            msgb* block = nullptr;
            {
                std::lock_guard lock(mutex);
                if (!inFlight.empty()) {
                    block = inFlight.back();
                    inFlight.pop_back();
                }
            }
            // Freed outside the lock so that it can overlap with get() on the other thread. The
            // pointer is null when nothing was waiting.
            msgb::freeMessage(block);
        }
    });
    int answered = 0;
    for (int i = 0; i < 2000; ++i) {
        // With six blocks at most, a request fails while the user thread lags behind. How many
        // succeed depends on timing, so the test asks only for more than none.
        if (msgb* block = pool.get(256)) {
            ++answered;
            block->readPos[0] = uint8_t(i);
            std::lock_guard lock(mutex);
            inFlight.push_back(block);
        }
    }
    done = true;
    // After the join no other thread touches the list, so the leftovers can be freed without the
    // lock.
    user.join();
    for (msgb* block : inFlight)
        msgb::freeMessage(block);
    EXPECT_GT(answered, 0);
    EXPECT_LE(pool.stats().busy + pool.stats().idle, 6);
}

} // namespace
