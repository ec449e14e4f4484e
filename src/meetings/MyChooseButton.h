#pragma once

#include "platform/ui/View.h"

class MyChooseButtonDelegate;

// The invitee header of the meeting form: a white view that works out its height for a
// number of grid items and tells its delegate.
class MyChooseButton : public ui::View {
public:
    MyChooseButton();
    explicit MyChooseButton(const ui::Rect& frame);

    void setDelegate(MyChooseButtonDelegate* delegate) { delegate_ = delegate; }
    MyChooseButtonDelegate* delegate() const { return delegate_; }
    void createUI() { }
    // Tells the delegate the height for n items, five to a row; 0 does nothing.
    void setChooseMutableArray(int items);

    std::string className() const override { return "MyChooseButton"; }

private:
    MyChooseButtonDelegate* delegate_ = nullptr;
};
