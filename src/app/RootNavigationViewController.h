#pragma once

#include "platform/ui/NavigationController.h"

#include <cstdint>
#include <memory>

class DashBoardViewController;
class LoginViewController;
class VideosLayoutViewController;
namespace ui {
class Window;
}

// The navigation at the main window's root (the sign-in screen or the dashboard), and the
// screen through which a few process-wide values (ClientState) are set.
class RootNavigationViewController : public ui::NavigationController {
public:
    // Also the container of the dashboard's "me" tab, made with its first screen.
    using ui::NavigationController::NavigationController;

    // The recorded root navigation; one is made and recorded when none is.
    static std::shared_ptr<RootNavigationViewController> sharedInstance();

    // Every root navigation records itself as the shared one when its view loads, and
    // starts the two values below afresh.
    void viewDidLoad() override;

    // The meetings synchronisation's cursor (ms since 1970); 0 makes the next fetch a full
    // one. In memory only, held in ClientState, where the server client reads it.
    int64_t lastModifiedTime() const;
    void setLastModifiedTime(int64_t millis);

    // Whether the login button started the sign-in in progress (ClientState).
    bool isClickLoginBtn() const;
    void setIsClickLoginBtn(bool value);

    // The main window's root becomes a new initial controller of the storyboard
    // "LoginViewController" (the sign-in screen). Main thread only.
    void gotoLogin();
    // Makes the dashboard (storyboard "DashBoardViewController", identifier "dashBoard")
    // the main window's root, building it the first time and reusing it afterwards; its
    // tab goes to 0, 2, then 0, and it joins the server client's listeners once. Main
    // thread only.
    void gotoDashboard();
    // The dashboard gotoDashboard built; none before.
    const std::shared_ptr<DashBoardViewController>& dashBoard() const { return dashBoard_; }
    void setDashBoard(std::shared_ptr<DashBoardViewController> dashboard) { dashBoard_ = std::move(dashboard); }
    // Not used: gotoLogin builds a new sign-in screen every time.
    const std::shared_ptr<LoginViewController>& login() const { return login_; }
    void setLogin(std::shared_ptr<LoginViewController> login) { login_ = std::move(login); }
    // The dial path's multi-window call screen and its window, made by the dashboard.
    const std::shared_ptr<VideosLayoutViewController>& videosLayoutVC() const { return videosLayoutVC_; }
    void setVideosLayoutVC(std::shared_ptr<VideosLayoutViewController> screen) { videosLayoutVC_ = std::move(screen); }
    const std::shared_ptr<ui::Window>& videoWindow() const { return videoWindow_; }
    void setVideoWindow(std::shared_ptr<ui::Window> window) { videoWindow_ = std::move(window); }

    // The standard back item on this container's own navigation item.
    void createBackItem();

    static constexpr const char* kLoginStoryboard = "LoginViewController";
    static constexpr const char* kDashboardStoryboard = "DashBoardViewController";
    static constexpr const char* kDashboardIdentifier = "dashBoard";

private:
    // The sign-in and dashboard storyboards, unless already registered.
    static void registerInterfaces();

    std::shared_ptr<DashBoardViewController> dashBoard_;
    std::shared_ptr<LoginViewController> login_;
    std::shared_ptr<VideosLayoutViewController> videosLayoutVC_;
    std::shared_ptr<ui::Window> videoWindow_;
};
