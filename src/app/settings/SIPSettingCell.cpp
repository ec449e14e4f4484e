/*
 * Lays out a name on the left and a right-aligned grey value beside it. The labels are created
 * once in the constructor, and their frames are set anew on each layout pass.
 */
#include "app/settings/SIPSettingCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <algorithm>

SIPSettingCell::SIPSettingCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , nameLab_(std::make_shared<ui::Label>())
    , introLab_(std::make_shared<ui::Label>())
{
    nameLab_->setFont(ui::Font::systemFont(16));
    nameLab_->setTextColor(ui::Color::rgb255(51, 51, 51));
    introLab_->setFont(ui::Font::systemFont(15));
    introLab_->setTextColor(ui::Color::rgb255(153, 153, 153));
    introLab_->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(nameLab_);
    contentView().addSubview(introLab_);
}

void SIPSettingCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // Centres the 20-point labels: a 45-point row puts them at 12.5.
    const double y = (bounds.size.height - 20) / 2;
    nameLab_->setFrame({ { 15, y }, { 150, 20 } });
    // The 180 is the 165-point start plus a 15-point right margin, so a width of 375 leaves 195.
    // The lower bound avoids a negative width in a very narrow cell.
    introLab_->setFrame({ { 165, y }, { std::max(0.0, bounds.size.width - 180), 20 } });
}
