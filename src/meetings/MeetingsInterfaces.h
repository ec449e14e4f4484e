#pragma once

// Registers the meetings screens' interface files: the tab's storyboard (its initial
// controller is the meetings list in a navigation container, with the result screen, the
// personal room and the default-duration list) and the meeting form's.
class MeetingsInterfaces {
public:
    static void registerInterfaceFiles();
    // The result screen, the two room scenes with their segues and the duration list.
    static void registerResultAndRoomScenes();
};
