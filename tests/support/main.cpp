#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests are the main thread: they pump the main loop instead of sleeping.
    foundation::RunLoop::bindMainThread();
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Work a test left on the global queues (a preload still waiting for its answer) must end
    // before the statics it uses are destroyed; pump meanwhile, as it may hand over to main.
    foundation::RunLoop::main().runUntil([] { return foundation::globalPendingCount() == 0; }, 30);
    return result;
}
