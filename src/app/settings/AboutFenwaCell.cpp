/*
 * Builds the row's single label and centres it vertically whenever the cell is laid out.
 */
#include "app/settings/AboutFenwaCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <algorithm>

AboutFenwaCell::AboutFenwaCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , nameLab_(std::make_shared<ui::Label>())
{
    nameLab_->setFont(ui::Font::systemFont(16));
    nameLab_->setTextColor(ui::Color::rgb255(51, 51, 51));
    contentView().addSubview(nameLab_);
}

void AboutFenwaCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // In a content view of 320 by 45 the label lies at 15, 12.5 and is 290 wide; the maximum keeps
    // the width from going negative below 30 points.
    nameLab_->setFrame({ { 15, (bounds.size.height - 20) / 2 }, { std::max(0.0, bounds.size.width - 30), 20 } });
}
