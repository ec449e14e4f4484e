/*
 * Keeps up to three views stacked at the cell's full bounds: the background at the back, the
 * selected background above it and the content view in front. The selected and highlighted setters
 * store their flag and leave it to updateLook to show or hide the selected background. Layout
 * gives each held view the cell's bounds again.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell()
    : CollectionViewCell(Rect(0, 0, 50, 50))
{
}

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : CollectionReusableView(frame)
{
    contentView_ = std::make_shared<View>(bounds());
    contentView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    replaceHeldView(backgroundView_, std::move(view));
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    replaceHeldView(selectedBackgroundView_, std::move(view));
    if (selectedBackgroundView_)
        insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    updateLook();
}

void CollectionViewCell::setSelected(bool selected)
{
    selected_ = selected;
    updateLook();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    updateLook();
}

void CollectionViewCell::updateLook()
{
    // Either flag is enough to show it, so clearing the highlight of a selected cell changes
    // nothing.
    if (selectedBackgroundView_)
        selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void CollectionViewCell::layoutSubviews()
{
    contentView_->setFrame(bounds());
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(bounds());
}

void CollectionViewCell::describe(std::vector<std::string>& out) const
{
    if (selected_)
        out.push_back("selected");
    if (highlighted_)
        out.push_back("highlighted");
    CollectionReusableView::describe(out);
}

} // namespace ui
