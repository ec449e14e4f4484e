#pragma once

#include "platform/ui/NavigationController.h"

#include <cstdint>
#include <memory>

class DashBoardViewController;

// The navigation at the main window's root (the sign-in screen or the dashboard), and the
// screen through which a few process-wide values (ClientState) are set.
class RootNavigationViewController : public ui::NavigationController {
public:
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

    // Makes the dashboard the main window's root, building it the first time and reusing
    // it afterwards. Main thread only. The dashboard's tabs and its joining the server
    // client's listeners come with the dashboard.
    void gotoDashboard();
    // The dashboard gotoDashboard built; none before.
    const std::shared_ptr<DashBoardViewController>& dashBoard() const { return dashBoard_; }

private:
    std::shared_ptr<DashBoardViewController> dashBoard_;
};
