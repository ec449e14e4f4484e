// The whiteboard: access data from the conferencing server, and the whiteboard server's
// own routes on both edges (the internal edge is the plain-HTTP whiteboard port).
//   GET  acsToken?confNumericId=C&token=T      -> {"acsJsonWebToken", "internalEdgeIp",
//        "externalEdgeIp"}; 400 without C, 401 1010 for a bad token.
//   GET  /acs/api/started/{C} (internal), /api/started/{C} (external), cookie "jwt"
//        -> {"isstarted"}; 401 when the jwt does not admit to C.
//   POST /acs/upload (both), cookie "jwt", multipart field "file", a JPEG of at most 5 MiB
//        -> {"result": "ok"}, kept as the room's background; 400 no such part or not a
//        JPEG, 401 bad jwt, 413 too large.
//   GET  /acs/index.html?jwt=J (both)           -> a small board page; 401 bad jwt.
#include "server/Emulator.h"
#include "server/Router.h"
#include "server/routes/Routes.h"

#include <algorithm>

namespace emulator {

namespace {
constexpr size_t kMaxBackground = 5 * 1024 * 1024;

// A stand-in board: it announces itself through the client's script handler and keeps the
// commands it is sent, so that a browser shows the round trip.
constexpr const char* kBoardPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Board</title></head>
<body style="margin:0;background:#fff">
<canvas id="board" style="width:100%;height:100%"></canvas>
<script>
var sent = [];
function post(text) {
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.callbackObj)
    window.webkit.messageHandlers.callbackObj.postMessage(text);
}
["pencil", "lineWight", "changeColor", "eraser", "undoLastOperation", "changeBackground",
 "isHighDpiDevice", "clearProject"].forEach(function (name) {
  window[name] = function () { sent.push(name); };
});
window.startBoard = function () { post("showBoard"); };
window.disconnect = function () { post("hideBoard"); };
window.hideBoard = function () { post("hideBoard"); };
post("boardConnected");
</script></body></html>
)";
}

// The whiteboard server's status query and background upload, on both edges, and the conferencing server's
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

    // A background picture for the board the token admits to: multipart field "file", a JPEG.
    auto upload = [](Exchange& ex) {
        std::string jwt = ex.cookie("jwt");
        auto picture = ex.jpegFilePart(kMaxBackground);
        if (!picture)
            return;
        if (!ex.state.setWhiteboardBackground(jwt, *picture))
            return ex.fail(401, 0, "The whiteboard token is missing or does not admit to a conference.");
        ex.reply(200, { { "result", "ok" } });
    };
    router.add("POST", "/acs/upload", upload, AnyListener);

    // The board page, admitted by the token in its address.
    auto page = [](Exchange& ex) {
        if (!ex.state.whiteboardRoomOf(ex.query("jwt")))
            return ex.fail(401, 0, "The whiteboard token is missing or does not admit to a conference.");
        ex.response.status = 200;
        ex.response.set_content(kBoardPage, "text/html;charset=UTF-8");
    };
    router.add("GET", "/acs/index.html", page, AnyListener); // internal edge, and the server for the external one
}

} // namespace emulator
