#pragma once

#include "platform/foundation/RunLoop.h"

#include <cassert>

namespace ui {

// View work belongs to the main thread; checked in debug builds where it costs little.
inline void assertMainThread()
{
    assert(foundation::RunLoop::isMainThread() && "view work must run on the main thread");
}

} // namespace ui
