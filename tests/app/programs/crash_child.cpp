// Child of CrashLogTest: installs the crash recorder in the given sandbox, then fails the
// way its second argument names.
#include "app/WXUncaughtExceptionHandler.h"
#include "platform/foundation/Sandbox.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace {

[[noreturn]] void fault()
{
    // A real access fault: a page that allows nothing.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    std::printf("read %d\n", *static_cast<volatile int*>(page));
    std::_Exit(3);
}

[[noreturn]] void throwUncaught() { throw std::runtime_error("the list index 7 is beyond its end"); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    foundation::Sandbox::setUp(argv[1]);
    InstallUncaughtExceptionHandler();
    const std::string action = argv[2];
    if (action == "segv")
        fault();
    if (action == "throw")
        throwUncaught();
    if (action == "pipe") {
        int ends[2];
        if (::pipe(ends) != 0)
            return 4;
        ::close(ends[0]);
        const bool failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
        return failed ? 0 : 5;
    }
    return action == "none" ? 0 : 2;
}
