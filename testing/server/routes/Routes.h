#pragma once

namespace emulator {

class Router;

// Each resource group registers its routes from a file of its own under routes/.
void addWhiteboardRoutes(Router& router);
void addSessionRoutes(Router& router);
void addUserRoutes(Router& router);
void addContactRoutes(Router& router);
void addGroupRoutes(Router& router);
void addMeetingRoutes(Router& router);
void addDirectoryRoutes(Router& router);

inline void addAllRoutes(Router& router)
{
    addWhiteboardRoutes(router);
    addSessionRoutes(router);
    addUserRoutes(router);
    addContactRoutes(router);
    addGroupRoutes(router);
    addMeetingRoutes(router);
    addDirectoryRoutes(router);
}

} // namespace emulator
