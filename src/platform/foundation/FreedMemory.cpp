/*
 * Has malloc_trim release free heap pages on a pool thread.
 */
#include "platform/foundation/FreedMemory.h"

#include "platform/foundation/Dispatch.h"

#include <malloc.h>

namespace foundation {

void returnFreedMemory()
{
    dispatchGlobal([] { malloc_trim(0); });
}

} // namespace foundation
