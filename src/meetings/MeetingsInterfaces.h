#pragma once

// Registers the meetings screens' interface files: the tab's storyboard (its initial
// controller is the meetings list in a navigation container) and the meeting form's.
class MeetingsInterfaces {
public:
    static void registerInterfaceFiles();
};
