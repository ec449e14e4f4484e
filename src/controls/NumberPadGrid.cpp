/*
 * Draws one key and its pressed look. The label exists from construction, while the picture view
 * is made when a picture is first given and reused after that. The pad sets the flags while
 * building and then calls setActive as touches change; ordinary keys switch background and ink,
 * and reversed ones only the background.
 */
#include "controls/NumberPadGrid.h"

#include "controls/NumberPad.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace {
const ui::Color kIdle = ui::Color::rgb255(249, 249, 249, 0.8);
const ui::Color kPressed = ui::Color::rgb255(238, 238, 238, 0.8);
const ui::Color kPressedInk = ui::Color::rgb255(240, 72, 72, 0.8);
} // namespace

ui::Color NumberPadGrid::inkColor()
{
    return ui::Color::rgb255(35, 35, 35, 0.8);
}

NumberPadGrid::NumberPadGrid(const ui::Rect& frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    numberLabel_ = std::make_shared<ui::Label>(bounds());
    numberLabel_->setFont(ui::Font::systemFont(24));
    numberLabel_->setTextColor(inkColor());
    numberLabel_->setTextAlignment(ui::TextAlignment::Center);
    numberLabel_->setAdjustsFontSizeToFitWidth(false);
    addSubview(numberLabel_);
}

// The frame counts only when the view is made; a later call returns the existing view where it is.
ui::ImageView& NumberPadGrid::ensureImageView(const ui::Rect& frame)
{
    if (!imageView_) {
        imageView_ = std::make_shared<ui::ImageView>(frame);
        imageView_->setContentMode(ui::ContentMode::Center);
        addSubview(imageView_);
    }
    return *imageView_;
}

void NumberPadGrid::setImage(std::shared_ptr<ui::Image> image)
{
    ensureImageView(bounds()).setImage(std::move(image));
}

void NumberPadGrid::setImageLabel(std::shared_ptr<ui::Image> image)
{
    const ui::Size size = bounds().size;
    auto& view = ensureImageView(ui::Rect(0, size.height * 0.13, size.width, size.height * 0.5));
    // Must come after setCenterAlignment, which stretches the label over the whole key again. In a
    // key 100 high the picture spans 13 to 63 and the caption 60 to 90.
    numberLabel_->setFrame(ui::Rect(0, size.height * 0.6, size.width, size.height * 0.3));
    numberLabel_->setFont(ui::Font::systemFont(12));
    view.setImage(std::move(image));
}

void NumberPadGrid::setCenterAlignment(bool centred)
{
    centerAlignment_ = centred;
    numberLabel_->setFrame(bounds());
}

void NumberPadGrid::setActive(bool active)
{
    // Records what was asked, even when a dial key then stays unlit for want of a number.
    active_ = active;
    if (reverseState_) {
        // The dial keys light up only while there is a number to dial.
        bool hasNumber = false;
        // Reversed keys are made only for full pads, and the shared instance is the latest of
        // those.
        if (auto pad = NumberPad::sharedInstance())
            if (auto field = pad->textField())
                hasNumber = !field->text().empty();
        setBackgroundColor(active && hasNumber ? ui::Color::whiteColor() : kIdle);
        return;
    }
    setBackgroundColor(active ? kPressed : kIdle);
    numberLabel_->setTextColor(active ? kPressedInk : inkColor());
}
