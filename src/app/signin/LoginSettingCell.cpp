/*
 * Lays out a settings row in code: the constructor creates the title and arrow once, setFrame
 * forces the row to the screen's width, and layoutSubviews places both views from the content
 * view's current bounds.
 */
#include "app/signin/LoginSettingCell.h"

#include "app/settings/CellNib.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

std::shared_ptr<LoginSettingCell> LoginSettingCell::fromNib() { return CellNib::load<LoginSettingCell>(kNib); }

LoginSettingCell::LoginSettingCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
    , titleLbl_(std::make_shared<ui::Label>())
    , goImg_(std::make_shared<ui::ImageView>(ui::Image::named("icon_arrow")))
{
    titleLbl_->setFont(ui::Font::systemFont(16));
    titleLbl_->setTextColor(ui::Color::rgb255(51, 51, 51));
    contentView().addSubview(titleLbl_);
    contentView().addSubview(goImg_);
}

void LoginSettingCell::setFrame(const ui::Rect& frame)
{
    // A table that offers 300 points on a 375-point screen still gets a 375-point row.
    ui::TableViewCell::setFrame({ frame.origin, { ui::Screen::main().bounds().size.width, frame.size.height } });
}

void LoginSettingCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // In a 320 by 44 row the title spans x 15 to 275 at y 12, and the arrow starts at x 290, so
    // they can't overlap. The max keeps the width from going negative while the bounds are still
    // narrower than 60.
    titleLbl_->setFrame({ { 15, (bounds.size.height - 20) / 2 }, { std::max(0.0, bounds.size.width - 60), 20 } });
    goImg_->setFrame({ { bounds.size.width - 30, (bounds.size.height - 15) / 2 }, { 15, 15 } });
}
