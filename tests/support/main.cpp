#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Tests are the main thread: they pump the main loop instead of sleeping.
    foundation::RunLoop::bindMainThread();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
