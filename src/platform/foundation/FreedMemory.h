#pragma once

namespace foundation {

// Gives the pages of memory the process has freed back to the system. The allocator keeps
// freed memory for reuse and returns only what lies at the end of its heaps: after a large
// working set was let go (a list of thousands replaced, a signed-out session's screens), the
// pages in between stay resident until this. The work runs on a global queue; it takes a
// few milliseconds and changes nothing the process holds.
void returnFreedMemory();

} // namespace foundation
