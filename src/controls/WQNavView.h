#pragma once

#include "controls/WQNavViewDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// A navigation bar drawn by the screen itself: a strip below the 20-point status bar with
// a centred title, a back arrow under the left button, and a right button. The geometry
// comes from the frame given at construction and is not laid out again.
class WQNavView : public ui::View {
public:
    explicit WQNavView(const ui::Rect& frame);
    ~WQNavView() override;

    // Not owned.
    WQNavViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(WQNavViewDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<WQNavViewDelegate>& delegate) { delegate_.set(delegate); }

    const std::shared_ptr<ui::View>& navBackground() const { return navBackground_; }
    void setNavBackground(std::shared_ptr<ui::View> view) { navBackground_ = std::move(view); }
    const std::shared_ptr<ui::Label>& navTitle() const { return navTitle_; }
    void setNavTitle(std::shared_ptr<ui::Label> label) { navTitle_ = std::move(label); }
    const std::shared_ptr<ui::ImageView>& leftButtonImage() const { return leftButtonImage_; }
    void setLeftButtonImage(std::shared_ptr<ui::ImageView> view) { leftButtonImage_ = std::move(view); }
    const std::shared_ptr<ui::Button>& leftBtn() const { return leftBtn_; }
    void setLeftBtn(std::shared_ptr<ui::Button> button) { leftBtn_ = std::move(button); }
    const std::shared_ptr<ui::Button>& rightBtn() const { return rightBtn_; }
    void setRightBtn(std::shared_ptr<ui::Button> button) { rightBtn_ = std::move(button); }

    std::string className() const override { return "WQNavView"; }

private:
    void leftButtonClick();
    void rightButtonClick();

    ui::DelegateRef<WQNavViewDelegate> delegate_;
    std::shared_ptr<ui::View> navBackground_;
    std::shared_ptr<ui::Label> navTitle_;
    std::shared_ptr<ui::ImageView> leftButtonImage_;
    std::shared_ptr<ui::Button> leftBtn_;
    std::shared_ptr<ui::Button> rightBtn_;
};
