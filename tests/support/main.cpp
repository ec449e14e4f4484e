#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests are the main thread: they pump the main loop instead of sleeping.
    foundation::RunLoop::bindMainThread();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Global work that a test left running (a request waiting out the transport) must end
    // before the shared objects it uses are destroyed at exit.
    foundation::RunLoop::main().runUntil([] { return foundation::globalPendingCount() == 0; }, 60.0);
    return status;
}
