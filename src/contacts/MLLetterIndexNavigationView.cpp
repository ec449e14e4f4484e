/*
 * Builds a column of letter labels, lays it out and turns touches into row numbers for a delegate.
 * Setting the keys or the icon flag changes the subviews and asks for layout, which gives the rows
 * their frames. Touches are then tested against those same frames, so hits are right only after a
 * layout. A hit on a letter moves the highlight there and is reported; the end of the touch clears
 * it.
 */
#include "contacts/MLLetterIndexNavigationView.h"

#include "contacts/ContactAvatar.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Touch.h"

#include <algorithm>

MLLetterIndexNavigationView::MLLetterIndexNavigationView(const ui::Rect& frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
}

// Null when no delegate is set or it is gone. The pointer owns nothing, so it lasts only as long
// as the delegate's owner keeps it.
MLLetterIndexNavigationViewDelegate* MLLetterIndexNavigationView::delegate() const
{
    return delegate_.lock().get();
}

const std::shared_ptr<ui::View>& MLLetterIndexNavigationView::contentView()
{
    if (!contentView_) {
        contentView_ = std::make_shared<ui::View>();
        contentView_->setBackgroundColor(ui::Color::clear());
        addSubview(contentView_);
    }
    return contentView_;
}

const std::shared_ptr<ui::View>& MLLetterIndexNavigationView::searchIconView()
{
    if (!searchIconView_) {
        searchIconView_ = std::make_shared<ui::View>();
        searchIconView_->setBackgroundColor(ui::Color::clear());
        auto icon = std::make_shared<ui::ImageView>(ContactAvatar::named("SearchIcon"));
        icon->setContentMode(ui::ContentMode::ScaleAspectFit);
        icon->setClipsToBounds(true);
        icon->setBackgroundColor(ui::Color::clear());
        icon->setTag(kSearchIconTag);
        searchIconView_->addSubview(icon);
    }
    return searchIconView_;
}

void MLLetterIndexNavigationView::setKeys(std::vector<std::string> keys)
{
    // An empty first list equals the initial keys, so the flag is what lets it through; later
    // equal lists stop here.
    if (hasKeys_ && keys == keys_)
        return;
    keys_ = std::move(keys);
    hasKeys_ = true;
    for (auto& item : items_)
        item->removeFromSuperview();
    items_.clear();
    auto& content = contentView();
    for (size_t i = 0; i < keys_.size(); ++i) {
        auto item = std::make_shared<MLLetterIndexNavigationItem>();
        item->setText(keys_[i]);
        item->setIndex(static_cast<int64_t>(i));
        content->addSubview(item);
        items_.push_back(std::move(item));
    }
    setNeedsLayout();
}

void MLLetterIndexNavigationView::setIsNeedSearchIcon(bool need)
{
    isNeedSearchIcon_ = need;
    auto& icon = searchIconView();
    // The superview checks make repeated calls harmless: the icon is not added twice, and is
    // removed only when it sits in a view.
    if (need && icon->superview() != contentView().get())
        contentView()->addSubview(icon);
    else if (!need && icon->superview())
        icon->removeFromSuperview();
    setNeedsLayout();
}

void MLLetterIndexNavigationView::unHighlightAllItem()
{
    for (auto& item : items_)
        item->setIsHighlighted(false);
}

void MLLetterIndexNavigationView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (!hasKeys_ && !isNeedSearchIcon_)
        return;
    const double width = bounds().width();
    const double rows = static_cast<double>(items_.size() + (isNeedSearchIcon_ ? 1 : 0));
    // With an icon and 26 keys there are 27 rows: a bar 300 high gives about 11.1 each, one 600
    // high would give 22.2 and is capped at 15. An empty key list without the icon has no rows,
    // and the test avoids dividing by zero.
    const double rowHeight = rows > 0 ? std::min(bounds().height() / rows, kMaxRowHeight) : 0;
    double y = 0;
    if (isNeedSearchIcon_) {
        auto& icon = searchIconView();
        icon->setFrame(ui::Rect(0, 0, width, rowHeight));
        if (auto* image = icon->viewWithTag(kSearchIconTag))
            image->setFrame(ui::Rect((width - 10) / 2, 0, 10, 10));
        y = rowHeight;
    }
    for (auto& item : items_) {
        item->setFrame(ui::Rect(0, y, width, rowHeight));
        y += rowHeight;
    }
    // By now y is the height of all rows, so half the rest goes above them: 27 rows of 15 take 405
    // of 600, and the block starts at 97.5.
    contentView()->setFrame(ui::Rect(0, (bounds().height() - y) / 2, width, y));
}

void MLLetterIndexNavigationView::report(int64_t index)
{
    if (auto delegate = delegate_.lock())
        delegate->mlLetterIndexNavigationView(*this, index);
}

// Each hit reports, even on the letter already lit, so a delegate gets repeats while the finger
// moves within a row. A point outside the rows reports nothing and leaves the highlight alone.
void MLLetterIndexNavigationView::findAndSelectItemWithTouchPoint(ui::Point point)
{
    if (isNeedSearchIcon_ && searchIconView()->frame().contains(point)) {
        report(0);
        return;
    }
    for (auto& item : items_) {
        if (item->frame().contains(point)) {
            unHighlightAllItem();
            item->setIsHighlighted(true);
            // The icon takes number 0 when present, moving the letters up by one: the first key
            // reports 1 with the icon and 0 without it.
            report((isNeedSearchIcon_ ? 1 : 0) + item->index());
            return;
        }
    }
}

void MLLetterIndexNavigationView::follow(const ui::TouchList& touches)
{
    if (touches.empty() || !touches.front())
        return;
    // Only the first touch counts. It is read in the content view's coordinates because the row
    // frames are relative to that view, not to the bar.
    findAndSelectItemWithTouchPoint(touches.front()->locationIn(contentView().get()));
}

void MLLetterIndexNavigationView::touchesBegan(const ui::TouchList& touches, const ui::Event&) { follow(touches); }

void MLLetterIndexNavigationView::touchesMoved(const ui::TouchList& touches, const ui::Event&) { follow(touches); }

void MLLetterIndexNavigationView::touchesEnded(const ui::TouchList& touches, const ui::Event& event)
{
    touchesCancelled(touches, event);
}

void MLLetterIndexNavigationView::touchesCancelled(const ui::TouchList&, const ui::Event&) { unHighlightAllItem(); }
