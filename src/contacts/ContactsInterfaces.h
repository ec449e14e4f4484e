#pragma once

// The interface files of the contacts screens: every storyboard scene the contacts tab,
// the directory, the cards, the groups and the pickers open, registered once.
class ContactsInterfaces {
public:
    static void registerInterfaceFiles();
};
