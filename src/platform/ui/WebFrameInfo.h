#pragma once

#include <string>

namespace ui {

// The frame a page message or a navigation comes from: whether it is the page's main
// frame and the origin (scheme, host, port; port 0 for the scheme's default) of its
// document.
struct WebFrameInfo {
    struct SecurityOrigin {
        std::string protocol;
        std::string host;
        int port = 0;
        bool operator==(const SecurityOrigin&) const = default;
    };

    bool isMainFrame = true;
    SecurityOrigin securityOrigin;

    // The origin of an address: "https://host:8443/x" gives https, host, 8443; an address
    // without a host gives an empty origin.
    static SecurityOrigin originOf(const std::string& url);
    static WebFrameInfo mainFrame(const std::string& url) { return {true, originOf(url)}; }
    static WebFrameInfo subframe(const std::string& url) { return {false, originOf(url)}; }
};

} // namespace ui
