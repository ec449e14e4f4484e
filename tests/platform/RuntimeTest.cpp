/*
 * Pins down when, in what order and on which thread the foundation primitives run their callbacks:
 * run loop work, timers, queues, notifications and weak listeners. Timer tests use a manual clock,
 * where advance() moves time and runs what falls due; one test switches to the real clock. Work
 * sent to other threads is awaited with pumpUntil, which keeps the main loop running so that
 * blocks posted back to it can execute. Results written off the main thread are atomic or are read
 * after a call that orders the threads.
 */
#include "support/RuntimeFixture.h"

#include "platform/foundation/Semaphore.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Weak.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

class RuntimeTest : public fenwa::test::RuntimeFixture {};

TEST_F(RuntimeTest, DelayedWorkAndTimersFireInTimeOrderOnlyWhenTheClockReachesThem)
{
    std::vector<std::string> fired;
    dispatchMainAfter(3.2, [&] { fired.push_back("after3.2"); });
    // The returned handle is dropped and the timer still fires, so callers need not keep it alive.
    Timer::scheduled(RunLoop::main(), 1.0, true, [&](Timer&) { fired.push_back("tick"); });
    dispatchMainAfter(0.5, [&] { fired.push_back("after0.5"); });
    auto oneShot = Timer::scheduled(RunLoop::main(), 2.5, false, [&](Timer&) { fired.push_back("once2.5"); });

    RunLoop::main().runFor(0.05); // real time passes, the manual clock does not
    EXPECT_TRUE(fired.empty());

    advance(0.4);
    EXPECT_TRUE(fired.empty());
    advance(2.8); // to t=3.2
    // Due times are 0.5, 1, 2, 2.5, 3 and 3.2, whatever the order of scheduling. 0.4 + 2.8 lands
    // exactly on 3.2, so work due at the current time runs too.
    EXPECT_EQ(fired, (std::vector<std::string>{"after0.5", "tick", "tick", "once2.5", "tick", "after3.2"}));
    EXPECT_FALSE(oneShot->isValid());
}

TEST_F(RuntimeTest, RepeatingTimerInvalidatedInItsOwnCallbackDoesNotFireAgain)
{
    int count = 0;
    auto timer = Timer::scheduled(RunLoop::main(), 1.0, true, [&](Timer& t) {
        // Stops the repeat from inside the firing itself; otherwise the 10 s advance would give
        // ten calls.
        if (++count == 2)
            t.invalidate();
    });
    advance(10);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(timer->isValid());
    // An invalidated timer leaves the loop's list and is not merely skipped.
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST_F(RuntimeTest, FireRunsAtOnceAndKeepsARepeatingSchedule)
{
    int count = 0;
    auto repeating = Timer::scheduled(RunLoop::main(), 1.0, true, [&](Timer&) { ++count; });
    // Firing by hand at t=0 leaves the next date at t=1, so the count is 1 now and 2 after one
    // second.
    repeating->fire();
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(repeating->isValid());
    advance(1.0);
    EXPECT_EQ(count, 2);

    int once = 0;
    auto oneShot = Timer::scheduled(RunLoop::main(), 5.0, false, [&](Timer&) { ++once; });
    // A one-shot is used up by a manual fire, so its own date at 5 s passes without a second call.
    oneShot->fire();
    advance(10);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(oneShot->isValid());
    repeating->invalidate();
}

TEST_F(RuntimeTest, ARepeatingTimerLeftBehindByAClockJumpFiresOnceAndKeepsItsPhase)
{
    int count = 0;
    auto timer = Timer::scheduled(RunLoop::main(), 1.0, true, [&](Timer&) { ++count; });
    // Setting the clock runs nothing, unlike advance(). The single runPending then finds 3600
    // missed dates and must fire once for all of them.
    clock->setNowMicros(clock->nowMicros() + 3600'250'000); // an hour and a quarter second on
    RunLoop::main().runPending();
    EXPECT_EQ(count, 1);
    // 3600.25 + 0.7 = 3600.95 is short of the date at 3601; another 0.1 s gives 3601.05 and the
    // second fire.
    advance(0.7); // the next fire stays on the whole seconds of its schedule
    EXPECT_EQ(count, 1);
    advance(0.1);
    EXPECT_EQ(count, 2);
    timer->invalidate();
}

TEST_F(RuntimeTest, CancelledDelayedWorkDoesNotRun)
{
    bool ran = false;
    uint64_t id = RunLoop::main().postAfter(1.0, [&] { ran = true; });
    RunLoop::main().cancel(id);
    advance(2);
    EXPECT_FALSE(ran);
}

TEST_F(RuntimeTest, WorkDispatchedToMainFromAGlobalQueueRunsOnTheMainThread)
{
    // Holds isMainThread() as seen from the global queue, so it must end up false. Starting at
    // true makes a missing store fail the test.
    std::atomic<bool> onPool{true};
    // Plain bools are enough: the inner block writes them on the main thread, where pumpUntil also
    // reads them.
    bool onMain = false;
    bool done = false;
    dispatchGlobal([&] {
        onPool = RunLoop::isMainThread();
        dispatchMain([&] {
            onMain = RunLoop::isMainThread();
            done = true;
        });
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_FALSE(onPool.load());
    EXPECT_TRUE(onMain);
}

TEST_F(RuntimeTest, SerialQueueRunsItsTasksOneAtATimeInOrder)
{
    auto queue = SerialQueue::create("test.serial");
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    for (int i = 0; i < 50; ++i) {
        queue->async([&, i] {
            // A count above zero on entry means another task is still inside.
            if (inside.fetch_add(1) != 0)
                overlap = true;
            order.push_back(i);
            inside.fetch_sub(1);
        });
    }
    // Returns only after the tasks queued before it, so order can then be read here without a
    // lock.
    queue->sync([] {});
    EXPECT_FALSE(overlap.load());
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST_F(RuntimeTest, SemaphoreWaitTimesOutOrTakesASignal)
{
    Semaphore sem(0);
    EXPECT_FALSE(sem.wait(0.02));
    // The signal may come before the wait begins; the semaphore keeps its count, so either order
    // passes.
    std::thread t([&] { sem.signal(); });
    EXPECT_TRUE(sem.wait(5));
    t.join();
}

TEST_F(RuntimeTest, NotificationCentreMatchesNameAndSenderAndDropsRemovedObservers)
{
    auto& center = NotificationCenter::defaultCenter();
    // Senders are matched by address, so the values do not matter.
    int sender = 0, other = 0;
    std::vector<std::string> got;
    auto any = center.addObserver("n", nullptr, [&](const Notification& n) { got.push_back("any:" + n.userInfo.value("k", "")); });
    center.addObserver("n", &sender, [&](const Notification&) { got.push_back("fromSender"); });
    auto removed = center.addObserver("n", nullptr, [&](const Notification&) { got.push_back("removed"); });
    center.removeObserver(removed);

    center.post("n", &other, {{"k", "v"}});
    center.post("n", &sender);
    center.post("other");
    // The post from other matches only the observer without a sender filter; the one from sender
    // matches both, in order of registration, and has no "k", hence the bare "any:".
    EXPECT_EQ(got, (std::vector<std::string>{"any:v", "any:", "fromSender"}));

    // An observer removed by an earlier handler of the same post is not called.
    got.clear();
    center.removeObserver(any);
    NotificationCenter::Token second = 0;
    // second is captured by reference, so the handler sees the token assigned on the next line and
    // removes that observer during delivery.
    center.addObserver("m", nullptr, [&](const Notification&) { center.removeObserver(second); got.push_back("first"); });
    second = center.addObserver("m", nullptr, [&](const Notification&) { got.push_back("second"); });
    center.post("m");
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
}

TEST_F(RuntimeTest, NotificationsAreDeliveredOnThePostingThread)
{
    auto& center = NotificationCenter::defaultCenter();
    std::atomic<bool> onMain{true};
    std::atomic<bool> delivered{false};
    center.addObserver("x", nullptr, [&](const Notification&) {
        // Stored before delivered, so it is final once the wait below ends.
        onMain = RunLoop::isMainThread();
        delivered = true;
    });
    dispatchGlobal([&] { center.post("x"); });
    ASSERT_TRUE(pumpUntil([&] { return delivered.load(); }));
    EXPECT_FALSE(onMain.load());
}

TEST_F(RuntimeTest, WeakListSkipsListenersThatAreGone)
{
    struct L {
        int calls = 0;
    };
    WeakList<L> list;
    auto a = std::make_shared<L>();
    auto b = std::make_shared<L>();
    list.add(a);
    list.add(b);
    list.add(a); // once only
    b.reset();
    list.forEach([](L& l) { ++l.calls; });
    EXPECT_EQ(a->calls, 1);
    // a was added twice but counts once, and b is gone because the list does not own its
    // listeners.
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(RuntimeTest, RunLoopThreadRunsItsTimersOnItsOwnThread)
{
    // The timer must come due as real time passes, since nothing here advances a manual clock.
    Clock::useReal();
    RunLoopThread thread("test.loop");
    std::atomic<bool> fired{false};
    std::atomic<bool> onLoopThread{false};
    thread.post([&] {
        // No loop is named, so the timer joins the loop of the calling thread; that is why it is
        // scheduled from a posted block.
        Timer::scheduled(0.01, false, [&](Timer&) {
            onLoopThread = thread.isCurrent();
            fired = true;
        });
    });
    ASSERT_TRUE(pumpUntil([&] { return fired.load(); }));
    EXPECT_TRUE(onLoopThread.load());
}

// Many short rounds vary the timing of start against stop; the test passes by finishing instead of
// hanging.
TEST_F(RuntimeTest, RunLoopThreadDestroyedAtOnceStillStops)
{
    // The stop may come before the thread has begun to run its loop.
    for (int i = 0; i < 200; ++i)
        RunLoopThread thread("short.lived");
}

} // namespace
