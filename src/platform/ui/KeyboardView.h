#pragma once

#include "platform/ui/TextInputTraits.h"
#include "platform/ui/View.h"

namespace ui {

// The picture of the standard keyboard that the keyboard window shows when a text input
// has no input view of its own: letter rows, or a number pad for the numeric kinds, with
// the return key titled as the input asks. It only draws; typing reaches the input
// through the keyboard's insertText (the test driver's type).
class KeyboardView : public View {
public:
    KeyboardView();
    const TextInputTraits& traits() const { return traits_; }
    void setTraits(const TextInputTraits& traits);
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    TextInputTraits traits_;
};

} // namespace ui
