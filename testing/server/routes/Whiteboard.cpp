#include "server/Emulator.h"
#include "server/Router.h"
#include "server/routes/Routes.h"

namespace emulator {

// The whiteboard server's status query, on both edges, and the conferencing server's
// hand-out of the access data that admits to a conference's board.
void addWhiteboardRoutes(Router& router)
{
    router.add("GET", std::string(kRestBase) + "acsToken", [](Exchange& ex) {
        if (!ex.requireToken())
            return;
        std::string room = ex.query("confNumericId");
        if (room.empty())
            return ex.fail(400, 0, "confNumericId is missing.");
        ex.reply(200,
            { { "acsJsonWebToken", ex.state.whiteboardToken(room) }, { "internalEdgeIp", ex.emulator.host() },
                { "externalEdgeIp", ex.emulator.address() } });
    });

    auto started = [](Exchange& ex) {
        auto isStarted = ex.state.whiteboardStarted(ex.args.at(0), ex.cookie("jwt"));
        if (!isStarted)
            return ex.fail(401, 0, "The whiteboard token is missing or does not admit to this conference.");
        ex.reply(200, { { "isstarted", *isStarted } });
    };
    router.add("GET", "/acs/api/started/{room}", started, Edge); // the internal edge
    router.add("GET", "/api/started/{room}", started, Secure); // the external edge
}

} // namespace emulator
