#pragma once

#include "meetings/ServerPage.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The server's own contact directory, a web page over the contacts tab on a "KSV" server.
// The page may log a line, join a meeting by number and password (always with video), and
// ask to be loaded again when its token ran out.
class WebContactViewController : public ui::ViewController, public ServerPage {
public:
    static constexpr const char* kPageName = "contact";

    // The page whose view loaded last; none before.
    static std::shared_ptr<WebContactViewController> sharedInstance();

    void viewDidLoad() override;
    // Leaves the page: the navigation bar shows again and the tab's stack goes back to
    // its root without animation.
    void pop();
    // Builds the page and its placeholder in the screen's view once, then loads the page.
    void creatWebview();
    // Loads the page afresh with the stored account and the engine's current token.
    void setConferenceManagerUrl();

protected:
    // ServerPage
    std::string pageName() const override { return kPageName; }
    std::vector<std::string> messageNames() const override { return { "webLog", "joinConf", "tokenExpired" }; }
    void didReceivePageMessage(const Message& message) override;
    bool showsLoadingPrompt() const override { return true; }
    ui::ViewController* panelPresenter() override { return this; }
};
