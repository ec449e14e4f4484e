/*
 * Builds a section title as one label inside a content view, and switches it between a plain and a
 * grouped look. The look kept by setGroupedLook also decides where the next layout pass puts the
 * label.
 */
#include "platform/ui/TableViewHeaderFooterView.h"

#include "platform/ui/Label.h"

namespace ui {

TableViewHeaderFooterView::TableViewHeaderFooterView(std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 28))
    , reuseIdentifier_(std::move(reuseIdentifier))
{
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::boldSystemFont(15));
    contentView_->addSubview(textLabel_);
    setBackgroundColor(Color::rgb255(247, 247, 247));
}

TableViewHeaderFooterView::~TableViewHeaderFooterView() = default;

void TableViewHeaderFooterView::setGroupedLook(bool grouped, bool footer)
{
    grouped_ = grouped;
    if (grouped) {
        setBackgroundColor(std::nullopt);
        textLabel_->setFont(Font::systemFont(footer ? 13 : 13));
        textLabel_->setTextColor(Color::rgb255(109, 109, 114));
        // A grouped title may wrap onto as many lines as it needs; layoutSubviews then measures
        // its height.
        textLabel_->setNumberOfLines(0);
    } else {
        setBackgroundColor(Color::rgb255(247, 247, 247));
        textLabel_->setFont(Font::boldSystemFont(15));
        textLabel_->setTextColor(Color::black());
        textLabel_->setNumberOfLines(1);
    }
    setNeedsLayout();
}

void TableViewHeaderFooterView::layoutSubviews()
{
    Rect b = bounds();
    contentView_->setFrame(b);
    if (grouped_) {
        // The title sits at the bottom of the space, just above the rows.
        Size s = textLabel_->sizeThatFits({b.width() - 30, 0});
        // In a view 320 by 40, a title 16 high gets a label 290 wide starting at 40 - 16 - 7 = 17.
        // A title too tall for the space starts at the top.
        textLabel_->setFrame(Rect(15, std::max(0.0, b.height() - s.height - 7), b.width() - 30, s.height));
    } else {
        textLabel_->setFrame(Rect(15, 0, b.width() - 30, b.height()));
    }
}

std::string TableViewHeaderFooterView::visibleText() const { return textLabel_->text(); }

} // namespace ui
