#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Image;
class ImageView;
class Label;
} // namespace ui

// One key of the dial keypad: a label filling the key, optionally a picture, and the
// flags the pad reads. The key only shows the pictures it is given.
class NumberPadGrid : public ui::View {
public:
    explicit NumberPadGrid(const ui::Rect& frame);

    const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }
    // A slot for a second label; the key makes none.
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }
    void setTextLabel(std::shared_ptr<ui::Label> label) { textLabel_ = std::move(label); }
    // The picture, when one was given.
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    // The picture at its own size in the middle of the key.
    void setImage(std::shared_ptr<ui::Image> image);
    // A picture with the label as its caption below it.
    void setImageLabel(std::shared_ptr<ui::Image> image);

    bool centerAlignment() const { return centerAlignment_; }
    void setCenterAlignment(bool centred);
    bool reverseState() const { return reverseState_; }
    void setReverseState(bool reverse) { reverseState_ = reverse; }
    bool isBackspace() const { return isBackspace_; }
    void setIsBackspace(bool backspace) { isBackspace_ = backspace; }
    bool isReturn() const { return isReturn_; }
    void setIsReturn(bool isReturn) { isReturn_ = isReturn; }
    bool dialCall() const { return dialCall_; }
    void setDialCall(bool dial) { dialCall_ = dial; }
    bool dialVideo() const { return dialVideo_; }
    void setDialVideo(bool dial) { dialVideo_ = dial; }
    bool active() const { return active_; }
    // Paints the key for being pressed or not.
    void setActive(bool active);

    static ui::Color inkColor();

private:
    ui::ImageView& ensureImageView(const ui::Rect& frame);

    std::shared_ptr<ui::Label> numberLabel_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
    bool centerAlignment_ = false;
    bool reverseState_ = false;
    bool isBackspace_ = false;
    bool isReturn_ = false;
    bool active_ = false;
    bool dialCall_ = false;
    bool dialVideo_ = false;
};
