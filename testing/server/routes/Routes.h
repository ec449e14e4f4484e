#pragma once

namespace emulator {

class Router;

// Each resource group registers its routes from a file of its own under routes/.
void addWhiteboardRoutes(Router& router);

inline void addAllRoutes(Router& router)
{
    addWhiteboardRoutes(router);
}

} // namespace emulator
