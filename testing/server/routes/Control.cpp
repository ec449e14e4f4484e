// The control route of a walk on this machine: what the far end of a call does that no
// request of the client can play, asked for by the walk's own script driver.
//   POST /control/whiteboard/{room}   header "Authorization: Bearer <control secret>",
//        body {"started": bool}
//        -> {"result": "ok"}: the room's board is reported started (or stopped) from then
//        on; 404 when the server runs without a control secret (the route is not there),
//        403 from an address other than the loopback, 401 without the right secret,
//        400 for a body without a boolean "started".
#include "server/Emulator.h"
#include "server/Password.h"
#include "server/Router.h"
#include "server/routes/Routes.h"

namespace emulator {

namespace {

bool fromLoopback(const std::string& address)
{
    return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1";
}

} // namespace

void addControlRoutes(Router& router)
{
    router.add("POST", "/control/whiteboard/{room}", [](Exchange& ex) {
        const std::string& secret = ex.emulator.options().controlSecret;
        if (secret.empty())
            return ex.fail(404, 0, "No such resource.");
        if (!fromLoopback(ex.request.remote_addr))
            return ex.fail(403, errors::kForbidden, "The control route answers only this machine.");
        const std::string given = ex.header("Authorization");
        const std::string prefix = "Bearer ";
        if (given.rfind(prefix, 0) != 0 || !password::sameText(given.substr(prefix.size()), secret))
            return ex.fail(401, 0, "The control secret is missing or wrong.");
        auto body = ex.objectBody();
        if (!body)
            return;
        if (!body->contains("started") || !(*body)["started"].is_boolean())
            return ex.fail(400, errors::kBadRequest, "started must be true or false.");
        ex.state.setWhiteboardStarted(ex.args.at(0), (*body)["started"].get<bool>());
        ex.ok();
    });
}

} // namespace emulator
