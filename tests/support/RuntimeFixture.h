#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace fenwa::test {

// A manual clock and an empty main loop for each test.
class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        foundation::RunLoop::main().reset();
        clock = foundation::Clock::useManual();
    }
    void TearDown() override
    {
        // Let global work that the test started finish before the next test's state.
        foundation::RunLoop::main().runUntil([] { return foundation::globalPendingCount() == 0; }, 5.0);
        foundation::RunLoop::main().runPending();
        foundation::RunLoop::main().reset();
        foundation::NotificationCenter::defaultCenter().removeAll();
    }

    // Long enough for a loaded machine; a condition that holds returns at once.
    bool pumpUntil(const std::function<bool()>& condition, double timeout = 15.0)
    {
        return foundation::RunLoop::main().runUntil(condition, timeout);
    }
    void advance(double seconds) { foundation::RunLoop::main().advance(seconds); }

    std::shared_ptr<foundation::ManualClock> clock;
};

} // namespace fenwa::test
