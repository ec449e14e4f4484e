/*
 * Builds the two labels of a rate row once, in the constructor, and places them by hand on every
 * layout pass, so users of the cell only set text, colour and visibility.
 */
#include "app/settings/SpeedSettingCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <algorithm>

SpeedSettingCell::SpeedSettingCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , nameLabel_(std::make_shared<ui::Label>())
    , detailLabel_(std::make_shared<ui::Label>())
{
    nameLabel_->setFont(ui::Font::systemFont(16));
    nameLabel_->setTextColor(ui::Color::rgb255(51, 51, 51));
    detailLabel_->setFont(ui::Font::systemFont(15));
    detailLabel_->setTextColor(ui::Color::rgb255(153, 153, 153));
    detailLabel_->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(nameLabel_);
    contentView().addSubview(detailLabel_);
}

void SpeedSettingCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    const double y = (bounds.size.height - 20) / 2;
    nameLabel_->setFrame({ { 15, y }, { 150, 20 } });
    // The value begins where the name's 150 points end and leaves 10 on the right: a content width
    // of 320 gives it 145, and one below 175 gives 0, not a negative width.
    detailLabel_->setFrame({ { 165, y }, { std::max(0.0, bounds.size.width - 175), 20 } });
}
