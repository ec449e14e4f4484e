// Child of UtilsLogRedirectTest: redirects its standard streams into the sandbox's log
// as the application does at launch, then writes to both.
#include "components/QNLogWrapper.h"
#include "components/ZRUtils.h"
#include "platform/foundation/Sandbox.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    foundation::Sandbox::setUp(argv[1]);
    ZRUtils::saveNewLogWhenOldLogTooBig();
    std::printf("from printf\n");
    std::cout << "from cout" << std::endl;
    std::fprintf(stderr, "from stderr\n");
    std::fflush(nullptr);
    QNLogWrapper::flush();
    return 0;
}
