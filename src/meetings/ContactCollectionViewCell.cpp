/*
 * Makes the picture, delete button and name once, then places them anew each time the cell's frame
 * is set. Positions come from the width alone, as the cell is taken to be square, so the height
 * given has no effect on them.
 */
#include "meetings/ContactCollectionViewCell.h"

#include "components/ColorHex.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

ContactCollectionViewCell::ContactCollectionViewCell(const ui::Rect& frame)
    : ui::CollectionViewCell(frame)
{
    createUI();
}

void ContactCollectionViewCell::createUI()
{
    profilePhoto_ = std::make_shared<ui::ImageView>();
    closeButton_ = std::make_shared<ui::Button>();
    closeButton_->setBackgroundImage(ui::Image::named("delete@3x.png"));
    profileLabel_ = std::make_shared<ui::Label>();
    profileLabel_->setTextAlignment(ui::TextAlignment::Center);
    profileLabel_->setFont(ui::Font::named("Helvetica", 10));
    profileLabel_->setTextColor(ColorHex::colorWithHexString("999999"));
    contentView().addSubview(profilePhoto_);
    // Added after the picture, so the button lies on top where the two overlap.
    contentView().addSubview(closeButton_);
    contentView().addSubview(profileLabel_);
    // The base class received the frame before these views existed. Setting it again runs the
    // layout below for the first time.
    setFrame(frame());
}

// Laid out from the cell's side, which the grid sets.
void ContactCollectionViewCell::setFrame(const ui::Rect& frame)
{
    ui::CollectionViewCell::setFrame(frame);
    // With no views made yet there is nothing to place, and createUI sets the frame again once
    // there is.
    if (!profilePhoto_)
        return;
    // For a width of 80 the picture is 60 by 60 and ends at 64, the name fills 65 to 80, and the
    // button is 21 wide from 55 to 76. The gap of one between picture and name holds at other
    // widths too.
    const double w = frame.size.width;
    profilePhoto_->setFrame({ { 10, 4 }, { w - 20, w - 20 } });
    closeButton_->setFrame({ { w - 25, 1 }, { w / 4 + 1, w / 4 + 1 } });
    profileLabel_->setFrame({ { 10, w - 15 }, { w - 20, 15 } });
}
