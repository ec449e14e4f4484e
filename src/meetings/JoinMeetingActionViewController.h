#pragma once

#include "platform/ui/ViewController.h"

// The join-now sheet laid over the dashboard after a meeting that starts at once was
// scheduled. Its content and actions belong to the scheduling screens; until they come it
// is a clear sheet whose close hands it back to the dashboard.
class JoinMeetingActionViewController : public ui::ViewController {
public:
    static constexpr const char* kNibName = "JoinMeetingActionViewController";

    JoinMeetingActionViewController();

    // The sheet's close: the recorded dashboard takes it off.
    void close();
};
