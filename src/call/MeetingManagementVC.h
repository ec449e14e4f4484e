#pragma once

#include "platform/ui/ScriptMessageHandler.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebFrameInfo.h"
#include "platform/ui/WebNavigationDelegate.h"
#include "platform/ui/WebUIDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class WebView;
} // namespace ui

// The server's conference-control page, an overlay over a call screen: made once per
// screen, loaded afresh and shown each time conference control is opened, hidden by its
// close button, whose visibility the page decides through the "callbackObj" handler.
// Only the main frame of the signed-in server's https origin is heard. Main thread.
class MeetingManagementVC : public ui::ViewController,
                            public ui::ScriptMessageHandler,
                            public ui::WebNavigationDelegate,
                            public ui::WebUIDelegate {
public:
    static constexpr const char* kHandlerName = "callbackObj";

    MeetingManagementVC();
    ~MeetingManagementVC() override;

    void viewDidLoad() override;

    const std::shared_ptr<ui::WebView>& webKit() const { return webKit_; }
    const std::shared_ptr<ui::Button>& backBtn() const { return backBtn_; }

    // The page's address: the server (host or host:port, as signed in) and the meeting's
    // number, the token and the language as query values inside the fragment. None when
    // the server is not a host with an optional port.
    static std::optional<std::string> meetingUrl(
        const std::string& server, const std::string& numericId, const std::string& token, const std::string& lang);
    // "cn" when the first preferred language is a Chinese one, else "en".
    static std::string pageLanguage();

    // Loads the page afresh; false, loading nothing, when no address can be formed.
    bool loadMeetingUrl(const std::string& server, const std::string& numericId, const std::string& token);
    // "isShowCloseIcon$true" shows the close button; any other text after the first "$"
    // hides it; a text without "$" changes nothing.
    void isShowCloseIcon(const std::string& message);
    // The close button: hides the overlay; the page stays loaded.
    void backAction();

    // Placing the overlay on its call screen (the screen's view loaded, in its orientation
    // of the moment): the landscape video call screen, black, shown at once by the caller;
    // the portrait audio-only screen below the status bar, hidden until opened.
    void placeOnVideoScreen(ui::View& screenView);
    void placeOnAudioScreen(ui::View& screenView);
    // Opens conference control for the current call: the signed-in account's server and
    // token, the meeting number of the call's conference text; shown over its screen.
    void openForCurrentCall();

    // ScriptMessageHandler
    void didReceiveScriptMessage(ui::UserContentController& controller, const ui::ScriptMessage& message) override;
    // WebNavigationDelegate
    void decidePolicyForNavigationAction(ui::WebView& webView, const ui::WebNavigationAction& action,
        std::function<void(ui::WebNavigationActionPolicy)> decisionHandler) override;

private:
    bool isFromPage(const ui::WebFrameInfo& frame) const;

    std::shared_ptr<ui::WebView> webKit_;
    std::shared_ptr<ui::Button> backBtn_;
    // The origin of the page last loaded: the only sender heard.
    std::optional<ui::WebFrameInfo::SecurityOrigin> pageOrigin_;
};
