/*
 * Empty-bodied callbacks through which a popover list reports row selection and deselection; an
 * implementer overrides just the ones it needs.
 */
#pragma once

#include "platform/ui/IndexPath.h"

class PopoverListView;

// Selection in a popover list. Both optional.
class PopoverListDelegate {
public:
    virtual ~PopoverListDelegate() = default;
    virtual void didSelectRowAtIndexPath(PopoverListView& list, const ui::IndexPath& indexPath) { }
    virtual void didDeselectRowAtIndexPath(PopoverListView& list, const ui::IndexPath& indexPath) { }
};
