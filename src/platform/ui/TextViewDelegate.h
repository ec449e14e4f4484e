#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TextRange.h"

#include <string>

namespace ui {

class TextView;

// Every operation is optional; each is named by its selector without the leading sender
// keyword (textView:shouldChangeTextInRange:replacementText: is shouldChangeTextInRange).
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldBeginEditing(TextView& textView) { return true; }
    virtual void didBeginEditing(TextView& textView) {}
    virtual bool shouldEndEditing(TextView& textView) { return true; }
    virtual void didEndEditing(TextView& textView) {}
    // Before each change the user makes; the range in UTF-16 code units.
    virtual bool shouldChangeTextInRange(TextView& textView, Range range, const std::string& replacement)
    {
        return true;
    }
    // After each change the user makes (not after a text set by the program).
    virtual void didChange(TextView& textView) {}
    virtual void didChangeSelection(TextView& textView) {}
};

} // namespace ui
