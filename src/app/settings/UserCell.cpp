/*
 * Lays out one cell that can serve as a titled value, an avatar row or a centred sign-out row,
 * since it holds the views for all three. The constructor creates and styles them, awakeFromNib
 * adds the nib-time settings, and layoutSubviews places them from the current size. Their frames
 * overlap, so the code that fills a cell must hide the views its row does not use.
 */
#include "app/settings/UserCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <algorithm>

UserCell::UserCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , nameLab_(std::make_shared<ui::Label>())
    , introLab_(std::make_shared<ui::Label>())
    , logoutLab_(std::make_shared<ui::Label>())
    , iconImg_(std::make_shared<ui::ImageView>())
{
    nameLab_->setFont(ui::Font::systemFont(16));
    nameLab_->setTextColor(ui::Color::rgb255(51, 51, 51));
    introLab_->setFont(ui::Font::systemFont(15));
    introLab_->setTextColor(ui::Color::rgb255(153, 153, 153));
    introLab_->setTextAlignment(ui::TextAlignment::Right);
    logoutLab_->setFont(ui::Font::systemFont(16));
    logoutLab_->setTextColor(ui::Color::rgb255(240, 72, 72));
    logoutLab_->setTextAlignment(ui::TextAlignment::Center);
    for (const auto& view : { std::static_pointer_cast<ui::View>(nameLab_), std::static_pointer_cast<ui::View>(introLab_),
             std::static_pointer_cast<ui::View>(logoutLab_), std::static_pointer_cast<ui::View>(iconImg_) })
        contentView().addSubview(view);
}

void UserCell::awakeFromNib()
{
    ui::TableViewCell::awakeFromNib();
    logoutLab_->setHidden(true);
    // Half of the 54-point side set in layoutSubviews, which makes the picture a circle; the two
    // must change together.
    iconImg_->layer().setCornerRadius(27);
    iconImg_->setClipsToBounds(true);
    iconImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
}

void UserCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    const double height = bounds.size.height;
    nameLab_->setFrame({ { 15, (height - 20) / 2 }, { 120, 20 } });
    // At a width of 375 the value runs from 140 to 365, leaving 10 points at the right. Below 150
    // the width is held at zero instead of going negative.
    introLab_->setFrame({ { 140, (height - 20) / 2 }, { std::max(0.0, bounds.size.width - 150), 20 } });
    logoutLab_->setFrame({ { 0, (height - 20) / 2 }, { bounds.size.width, 20 } });
    iconImg_->setFrame({ { bounds.size.width - 64, (height - 54) / 2 }, { 54, 54 } });
}
