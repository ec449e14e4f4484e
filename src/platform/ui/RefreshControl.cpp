/*
 * Runs pull-to-refresh as a small state machine fed by the scroll view's scroll and release
 * callbacks. A long enough pull, or the program, leads to start, which enlarges the scroll view's
 * top inset; endRefreshing and detached take the same amount away again. addedInset_ records what
 * is currently added, so it is never added or removed twice.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

RefreshControl::RefreshControl() : Control(Rect(0, 0, 320, height))
{
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    spinner_->setHidesWhenStopped(false);
    addSubview(spinner_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setTextColor(Color::rgb255(128, 128, 128));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    setHidden(true);
}

RefreshControl::~RefreshControl() = default;

void RefreshControl::setAttributedTitle(AttributedString title)
{
    title_ = std::move(title);
    titleLabel_->setText(title_.string());
    setNeedsLayout();
}

double RefreshControl::pullDistance() const
{
    if (!scrollView_)
        return 0;
    // Adding the inset back cancels the control's own share, so the distance is measured from the
    // same top before and during a refresh.
    double top = scrollView_->minimumContentOffset().y + addedInset_;
    return std::max(0.0, top - scrollView_->contentOffset().y);
}

void RefreshControl::layoutSubviews()
{
    Rect b = bounds();
    bool titled = !title_.string().empty();
    Size s = spinner_->frame().size;
    // The 18 is the gap of 2 plus the title's 16. With a spinner 20 high in 60 points, y is 11 and
    // the title starts at 33; untitled, y is 20.
    double y = titled ? (b.height() - s.height - 18) / 2 : (b.height() - s.height) / 2;
    spinner_->setFrame(Rect(b.midX() - s.width / 2, y, s.width, s.height));
    titleLabel_->setFrame(Rect(0, y + s.height + 2, b.width(), 16));
    titleLabel_->setHidden(!titled);
}

void RefreshControl::scrollViewDidScroll(ScrollView& sv)
{
    scrollView_ = &sv;
    Rect b = sv.bounds();
    // The frame lies just above the content's origin, so only a pull or the added inset brings it
    // into view.
    setFrame(Rect(0, -height, b.width(), height));
    setHidden(!refreshing_ && pullDistance() <= 0);
    if (!refreshing_) {
        // The spinner shows how far the pull has come.
        spinner_->setAlpha(std::min(1.0, pullDistance() / height));
    }
}

void RefreshControl::scrollViewDidEndDragging(ScrollView& sv)
{
    scrollView_ = &sv;
    if (!refreshing_ && isEnabled() && pullDistance() >= height)
        start(true);
}

void RefreshControl::detached(ScrollView& sv)
{
    if (addedInset_ != 0) {
        EdgeInsets in = sv.contentInset();
        in.top -= addedInset_;
        sv.setContentInset(in);
    }
    addedInset_ = 0;
    refreshing_ = false;
    scrollView_ = nullptr;
}

void RefreshControl::beginRefreshing()
{
    assertMainThread();
    if (!refreshing_)
        start(false);
}

void RefreshControl::start(bool byUser)
{
    // Holds the control through the call, since a handler run below may drop the last other
    // reference.
    auto keep = weak_from_this().lock();
    refreshing_ = true;
    setHidden(false);
    spinner_->setAlpha(1);
    spinner_->startAnimating();
    if (scrollView_ && addedInset_ == 0) {
        EdgeInsets in = scrollView_->contentInset();
        // Read before the inset grows, because the test below needs the former resting position.
        double oldTop = scrollView_->minimumContentOffset().y;
        addedInset_ = height;
        in.top += addedInset_;
        scrollView_->setContentInset(in);
        // Content resting at its top moves down to show the control.
        Point o = scrollView_->contentOffset();
        if (!byUser && std::abs(o.y - oldTop) < 0.5)
            scrollView_->setContentOffset({o.x, scrollView_->minimumContentOffset().y});
    }
    // Sent last, so a handler that calls endRefreshing at once finds the inset and flags complete.
    if (byUser)
        sendActions(ControlEvent::ValueChanged);
}

void RefreshControl::endRefreshing()
{
    assertMainThread();
    if (!refreshing_)
        return;
    auto keep = weak_from_this().lock();
    refreshing_ = false;
    spinner_->stopAnimating();
    if (scrollView_ && addedInset_ != 0) {
        EdgeInsets in = scrollView_->contentInset();
        in.top -= addedInset_;
        addedInset_ = 0;
        scrollView_->setContentInset(in);
        Point o = scrollView_->contentOffset();
        double minY = scrollView_->minimumContentOffset().y;
        // Content left above the new top glides back, unless a finger still holds it.
        if (o.y < minY && !scrollView_->isDragging())
            scrollView_->setContentOffset({o.x, minY}, true);
    }
    // With refreshing_ now false, this works out the visibility and the spinner's alpha again from
    // the actual offset.
    if (scrollView_)
        scrollViewDidScroll(*scrollView_);
}

void RefreshControl::describe(std::vector<std::string>& out) const
{
    if (!title_.string().empty())
        out.push_back(quoteText(title_.string()));
    out.push_back(refreshing_ ? "refreshing" : "idle");
    Control::describe(out);
}

} // namespace ui
