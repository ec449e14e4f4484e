#pragma once

#include "platform/ui/TextRange.h"

#include <string>

class JKSearchBar;

// What a search bar tells its owner, as the platform's search bar does. Every operation
// is optional; a question left unanswered lets the action happen.
class JKSearchBarDelegate {
public:
    virtual ~JKSearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(JKSearchBar& searchBar) { return true; }
    virtual void searchBarTextDidBeginEditing(JKSearchBar& searchBar) { }
    virtual bool searchBarShouldEndEditing(JKSearchBar& searchBar) { return true; }
    virtual void searchBarTextDidEndEditing(JKSearchBar& searchBar) { }
    // The user changed the text (the new text), or tapped the clear button ("").
    virtual void searchBarTextDidChange(JKSearchBar& searchBar, const std::string& searchText) { }
    // Before each change the user makes; the range in UTF-16 code units.
    virtual bool searchBarShouldChangeTextInRange(JKSearchBar& searchBar, ui::Range range, const std::string& text)
    {
        return true;
    }
    virtual void searchBarSearchButtonClicked(JKSearchBar& searchBar) { }
    virtual void searchBarCancelButtonClicked(JKSearchBar& searchBar) { }
};
