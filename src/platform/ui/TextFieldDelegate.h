#pragma once

#include "platform/ui/TextRange.h"

#include <string>

namespace ui {

class TextField;

// Every operation is optional; the defaults are the platform's answers. Each is named by
// its selector without the leading sender keyword (textField:shouldChangeCharactersIn-
// Range:replacementString: is shouldChangeCharactersInRange). A change of the text by
// typing, pasting or deleting asks shouldChangeCharactersInRange first, with the range in
// UTF-16 code units and the replacement ("" for a deletion); composing (marked) text is
// not asked about until it is committed.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool shouldBeginEditing(TextField& field) { return true; }
    virtual void didBeginEditing(TextField& field) {}
    virtual bool shouldEndEditing(TextField& field) { return true; }
    virtual void didEndEditing(TextField& field) {}
    virtual bool shouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement)
    {
        return true;
    }
    virtual bool shouldClear(TextField& field) { return true; }
    virtual bool shouldReturn(TextField& field) { return true; }
};

} // namespace ui
