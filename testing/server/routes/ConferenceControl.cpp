// The in-call conference-control page of the mobile web application.
//   GET  /mobile/                               -> the page (text/html). What it controls
//        comes in the address's fragment ("#/confControl?numericId=N&token=T&lang=L"),
//        which never reaches the server: the page reads it itself.
#include "server/Router.h"
#include "server/routes/Routes.h"

namespace emulator {

namespace {

// A stand-in page: it names the meeting it was opened for and tells the client, through
// its script handler, to show the overlay's close button.
constexpr const char* kControlPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Conference control</title></head>
<body style="margin:0;font-family:sans-serif;background:#1e2530;color:#fff">
<h1 id="title" style="font-size:18px;padding:16px 60px">Conference control</h1>
<ul id="people" style="list-style:none;padding:0 16px"></ul>
<script>
function post(text) {
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.callbackObj)
    window.webkit.messageHandlers.callbackObj.postMessage(text);
}
var query = (location.hash.split("?")[1] || "").split("&").reduce(function (all, pair) {
  var kv = pair.split("=");
  if (kv[0]) all[decodeURIComponent(kv[0])] = decodeURIComponent(kv[1] || "");
  return all;
}, {});
document.getElementById("title").textContent =
  (query.lang === "cn" ? "会议控制 " : "Conference control ") + (query.numericId || "");
post("isShowCloseIcon$true");
</script></body></html>
)";

} // namespace

void addConferenceControlRoutes(Router& router)
{
    router.add("GET", "/mobile/", [](Exchange& ex) {
        ex.response.status = 200;
        ex.response.set_content(kControlPage, "text/html;charset=UTF-8");
    });
}

} // namespace emulator
