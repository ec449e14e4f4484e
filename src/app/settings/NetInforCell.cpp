/*
 * Sets up a dark name label and a grey, right-aligned value label once, then places them side by
 * side at each layout pass.
 */
#include "app/settings/NetInforCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <algorithm>

NetInforCell::NetInforCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , leftLbl_(std::make_shared<ui::Label>())
    , detailLbl_(std::make_shared<ui::Label>())
{
    leftLbl_->setFont(ui::Font::systemFont(16));
    leftLbl_->setTextColor(ui::Color::rgb255(51, 51, 51));
    detailLbl_->setFont(ui::Font::systemFont(15));
    detailLbl_->setTextColor(ui::Color::rgb255(153, 153, 153));
    detailLbl_->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(leftLbl_);
    contentView().addSubview(detailLbl_);
}

void NetInforCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // Centres a line of height 20: a row of 50 gives y = 15.
    const double y = (bounds.size.height - 20) / 2;
    leftLbl_->setFrame({ { 15, y }, { 150, 20 } });
    // Starts where the name label ends, 15 + 150 = 165, and keeps 15 free on the right: a width of
    // 320 leaves 140. Narrower than 180 gives 0, not a negative width.
    detailLbl_->setFrame({ { 165, y }, { std::max(0.0, bounds.size.width - 180), 20 } });
}
