/*
 * Sets up an icon and a title once in the constructor and places both by hand at each layout pass,
 * centred vertically in the content view.
 */
#include "app/settings/MineCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

MineCell::MineCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , iconImg_(std::make_shared<ui::ImageView>())
    , nameLab_(std::make_shared<ui::Label>())
{
    iconImg_->setContentMode(ui::ContentMode::ScaleAspectFit);
    nameLab_->setFont(ui::Font::systemFont(16));
    nameLab_->setTextColor(ui::Color::rgb255(51, 51, 51));
    contentView().addSubview(iconImg_);
    contentView().addSubview(nameLab_);
}

void MineCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    iconImg_->setFrame({ { 15, (bounds.size.height - 24) / 2 }, { 24, 24 } });
    // The 67 is the left offset of 52 plus a right margin of 15: a width of 320 leaves 253 for the
    // title. Below 67 the width is held at 0, not negative.
    nameLab_->setFrame({ { 52, (bounds.size.height - 20) / 2 }, { std::max(0.0, bounds.size.width - 67), 20 } });
}
