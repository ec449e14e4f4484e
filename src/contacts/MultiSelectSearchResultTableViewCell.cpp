/*
 * Builds and lays out the cell for one search hit, with avatar, two lines of text, a tip, an add
 * button and a hairline. Instances come from the interface factory, which gets the maker on first
 * use. The constructor creates the views and ends in reset, which also runs on waking and before
 * reuse, so a caller sets only what differs from the blank state. Frames that depend on the row's
 * size are set in layoutSubviews.
 */
#include "contacts/MultiSelectSearchResultTableViewCell.h"

#include "components/PublicUtil.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"

namespace {

std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder*)
{
    return { std::make_shared<MultiSelectSearchResultTableViewCell>() };
}

} // namespace

std::shared_ptr<MultiSelectSearchResultTableViewCell> MultiSelectSearchResultTableViewCell::instanceFromNib()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kIdentifier))
        factory.registerNib(kIdentifier, buildNib);
    auto views = factory.loadNib(kIdentifier);
    // Gives null when the load is empty or its last view is of another class, so callers can get
    // no cell.
    return views.empty() ? nullptr : std::dynamic_pointer_cast<MultiSelectSearchResultTableViewCell>(views.back());
}

MultiSelectSearchResultTableViewCell::MultiSelectSearchResultTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    auto image = std::make_shared<ui::ImageView>(ui::Rect(15, 8.5, 38, 38));
    auto content = std::make_shared<ui::Label>(ui::Rect(63, 8, 200, 20));
    content->setFont(ui::Font::systemFont(15));
    auto detail = std::make_shared<ui::Label>(ui::Rect(63, 30, 200, 16));
    detail->setFont(ui::Font::systemFont(12));
    detail->setTextColor(ui::Color::rgb255(145, 145, 145));
    // The x of 0 for the tip and the button is provisional, as their place depends on the row's
    // width; layoutSubviews moves both to the right edge.
    auto tip = std::make_shared<ui::Label>(ui::Rect(0, 17.5, 70, 20));
    tip->setFont(ui::Font::systemFont(13));
    tip->setTextColor(ui::Color::rgb255(145, 145, 145));
    tip->setTextAlignment(ui::TextAlignment::Right);
    tip->setText(PublicUtil::multiLanguageString("contact.tit.added"));
    auto add = std::make_shared<ui::Button>(ui::Rect(0, 15, 60, 25));
    add->setTitle(PublicUtil::multiLanguageString("contact.button.add"));
    add->setTitleColor(ui::Color::rgb255(245, 112, 112));
    add->titleLabel().setFont(ui::Font::systemFont(13));
    auto line = std::make_shared<ui::View>();
    line->setBackgroundColor(ui::Color::rgb255(241, 241, 241));
    for (const std::shared_ptr<ui::View>& view :
        std::vector<std::shared_ptr<ui::View>> { image, content, detail, tip, add, line })
        contentView().addSubview(view);
    // The avatar, name and tip are held weakly, so their getters can return null and need a check.
    // The detail label, button and line are owned by the cell.
    cellImageView_ = image;
    contentLabel_ = content;
    addedTipsLabel_ = tip;
    detailLabel_ = detail;
    addContentBtn_ = add;
    lineView_ = line;
    // Has to come last, since reset uses the detail label and the button without a null check.
    reset();
}

void MultiSelectSearchResultTableViewCell::reset()
{
    if (auto label = contentLabel()) {
        // The picker greys the name of a disabled item and never sets it back, so without this
        // line a reused cell would show the next name in grey.
        label->setTextColor(ui::Color::black());
        label->setText(" ");
    }
    if (auto image = cellImageView())
        image->setImage(nullptr);
    detailLabel_->setText(" ");
    if (auto tip = addedTipsLabel())
        tip->setHidden(true);
    // The button is hidden by default; a screen that wants it must show it after each reset.
    addContentBtn_->setHidden(true);
}

void MultiSelectSearchResultTableViewCell::awakeFromNib()
{
    reset();
    ui::TableViewCell::awakeFromNib();
}

void MultiSelectSearchResultTableViewCell::prepareForReuse()
{
    ui::TableViewCell::prepareForReuse();
    reset();
}

void MultiSelectSearchResultTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // The tip and the button share the right edge, 15 points in: at a width of 375 the tip spans
    // 290 to 360 and the button 300 to 360. They overlap, so a row should show just one of them.
    if (auto tip = addedTipsLabel())
        tip->setFrame(ui::Rect(bounds.width() - 85, (bounds.height() - 20) / 2, 70, 20));
    addContentBtn_->setFrame(ui::Rect(bounds.width() - 75, (bounds.height() - 25) / 2, 60, 25));
    // Takes off the left edge of 63 and 90 on the right for the tip. At a width of 375 that leaves
    // 222, so the text ends at 285, 5 points before the tip.
    const double labelWidth = std::max(0.0, bounds.width() - 63 - 90);
    if (auto label = contentLabel())
        label->setFrame(ui::Rect(63, 8, labelWidth, 20));
    detailLabel_->setFrame(ui::Rect(63, 30, labelWidth, 16));
    // Half a point high along the bottom, from 15 to the right edge: in a row 55 high it sits at
    // 54.5.
    lineView_->setFrame(ui::Rect(15, bounds.height() - 0.5, bounds.width() - 15, 0.5));
}
