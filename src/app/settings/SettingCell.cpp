/*
 * Lays out a settings row with a name above a small description on the left and a switch on the
 * right. The constructor creates all three parts whether or not a row needs them; SettingVC then
 * hides the switch or the description per row.
 */
#include "app/settings/SettingCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

#include <algorithm>

SettingCell::SettingCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , nameLab_(std::make_shared<ui::Label>())
    , introLab_(std::make_shared<ui::Label>())
    , switchBtn_(std::make_shared<ui::Switch>())
{
    nameLab_->setFont(ui::Font::systemFont(16));
    nameLab_->setTextColor(ui::Color::rgb255(51, 51, 51));
    introLab_->setFont(ui::Font::systemFont(12));
    introLab_->setTextColor(ui::Color::rgb255(153, 153, 153));
    contentView().addSubview(nameLab_);
    contentView().addSubview(introLab_);
    contentView().addSubview(switchBtn_);
}

void SettingCell::awakeFromNib()
{
    ui::TableViewCell::awakeFromNib();
    switchBtn_->setTransform(ui::AffineTransform::scale(0.75, 0.75));
}

void SettingCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    const double right = bounds.size.width - 15;
    // With a 375-point cell, right is 360 and the labels are 280 wide. They end at 295, which
    // leaves room for the switch.
    nameLab_->setFrame({ { 15, 6 }, { std::max(0.0, right - 80), 20 } });
    introLab_->setFrame({ { 15, 26 }, { std::max(0.0, right - 80), 16 } });
    const ui::Size size = switchBtn_->bounds().size;
    // The switch is placed by its centre because it carries a scale transform. The offset uses the
    // unscaled width, so a 50-point switch in a 375-point cell is centred at 335.
    switchBtn_->setCenter({ right - size.width / 2, bounds.size.height / 2 });
}
