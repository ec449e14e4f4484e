// The mobile web application: one page whose fragment names the view.
//   GET  /mobile/                               -> the page (text/html). The view and its
//        values come in the address's fragment, which never reaches the server: the page
//        reads it itself.
//        "#/confControl?numericId=N&token=T&lang=L"  the in-call conference control
//        "#/conferences?token=T&lang=L"              the meetings page ("KSV" meetings tab)
//        "#/contact?token=T&lang=L"                  the contact directory ("KSV" contacts tab)
//        The meetings and directory views read meetings and contacts with the token from
//        the REST interface and answer through the "callbackObj" handler: "joinConf$N&P&A",
//        "shareWechat$" and a meeting's JSON, "isShowNav$true", "webLog$" and a text, and
//        "tokenExpired" when the REST interface refuses the token.
#include "server/Router.h"
#include "server/routes/Routes.h"

namespace emulator {

namespace {

// A stand-in page. Conference control names the meeting it was opened for and tells the
// client to show the overlay's close button; the meetings page lists the account's
// meetings with join and share buttons; the directory lists its contacts with a join
// button for those with a number.
constexpr const char* kControlPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Fenwa</title></head>
<body style="margin:0;font-family:sans-serif;background:#1e2530;color:#fff">
<h1 id="title" style="font-size:18px;padding:16px 60px">Conference control</h1>
<ul id="people" style="list-style:none;padding:0 16px"></ul>
<script>
function post(text) {
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.callbackObj)
    window.webkit.messageHandlers.callbackObj.postMessage(text);
}
var route = (location.hash.split("?")[0] || "").replace(/^#\/?/, "");
var query = (location.hash.split("?")[1] || "").split("&").reduce(function (all, pair) {
  var kv = pair.split("=");
  if (kv[0]) all[decodeURIComponent(kv[0])] = decodeURIComponent(kv[1] || "");
  return all;
}, {});
var cn = query.lang === "cn";
var list = document.getElementById("people");
function rest(path, done) {
  var request = new XMLHttpRequest();
  request.open("GET", "/api/rest/v2.0/" + path + (path.indexOf("?") < 0 ? "?" : "&") + "token=" + encodeURIComponent(query.token || ""));
  request.onload = function () {
    if (request.status === 401) { post("tokenExpired"); return; }
    try { done(JSON.parse(request.responseText)); } catch (e) { post("webLog$" + path + " unreadable"); }
  };
  request.send();
}
function row(text, buttons) {
  var item = document.createElement("li");
  item.style.cssText = "padding:10px 0;border-bottom:1px solid #333";
  item.textContent = text + " ";
  buttons.forEach(function (b) {
    var button = document.createElement("button");
    button.textContent = b[0];
    button.onclick = b[1];
    item.appendChild(button);
  });
  list.appendChild(item);
}
if (route === "conferences") {
  document.body.style.background = "#f4f4f4"; document.body.style.color = "#333";
  document.getElementById("title").textContent = cn ? "我的会议" : "My meetings";
  post("isShowNav$true");
  rest("meetings?lastModifiedTime=0", function (meetings) {
    meetings.filter(function (m) { return m.status !== "FINISHED"; }).forEach(function (m) {
      row(m.name + " " + m.numericId, [
        [cn ? "入会" : "Join", function () { post("joinConf$" + m.numericId + "&" + (m.confPassword || "") + "&false"); }],
        [cn ? "分享" : "Share", function () {
          post("shareWechat$" + JSON.stringify({ name: m.name, numericId: m.numericId, confPassword: m.confPassword,
            startTime: m.startTime, duration: m.duration, url: location.origin + "/tqmeeting.html?id=" + m.id }));
        }]]);
    });
  });
} else if (route === "contact") {
  document.body.style.background = "#fff"; document.body.style.color = "#333";
  document.getElementById("title").textContent = cn ? "通讯录" : "Directory";
  rest("contacts", function (contacts) {
    contacts.forEach(function (c) {
      row(c.name, c.callNumber ? [[cn ? "呼叫" : "Call", function () { post("joinConf$" + c.callNumber + "&"); }]] : []);
    });
  });
} else {
  document.getElementById("title").textContent =
    (cn ? "会议控制 " : "Conference control ") + (query.numericId || "");
  post("isShowCloseIcon$true");
}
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
