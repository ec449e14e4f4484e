/*
 * Keeps one button per item and redraws them when an item, the selection or a tint changes.
 * setItems builds the buttons anew, while a change inside an item only goes through refresh. Taps
 * are passed as an index to the select handler; the bar does not change its own selection.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Image.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace ui {

TabBar::TabBar() : View(Rect(0, 0, 0, barHeight)) {}

TabBar::~TabBar()
{
    // Items are shared and may outlive the bar, so their handlers are taken off.
    for (auto& item : items_)
        item->setChangeHandler({});
}

TabBar::Appearance& TabBar::appearance()
{
    static Appearance a;
    return a;
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool)
{
    // The old items are detached before the new ones are attached; an item in both lists ends up
    // with a handler.
    for (auto& item : items_)
        item->setChangeHandler({});
    items_ = std::move(items);
    if (selected_ && std::find(items_.begin(), items_.end(), selected_) == items_.end())
        selected_.reset();
    // Weak, because the bar owns the items and a strong reference in their handlers would form a
    // cycle.
    std::weak_ptr<Responder> self = weak_from_this();
    for (auto& item : items_)
        item->setChangeHandler([self] {
            if (auto bar = std::static_pointer_cast<TabBar>(self.lock()))
                bar->refresh();
        });
    rebuild();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item)
{
    selected_ = item;
    refresh();
}

std::optional<Color> TabBar::barTintColor() const { return barTint_ ? barTint_ : appearance().barTintColor; }

Color TabBar::tintColor() const
{
    if (!hasOwnTintColor() && appearance().tintColor)
        return *appearance().tintColor;
    return View::tintColor();
}

void TabBar::setUnselectedItemTintColor(std::optional<Color> color)
{
    unselectedTint_ = color;
    refresh();
}

std::optional<std::shared_ptr<Image>> TabBar::backgroundImage() const
{
    // The outer optional decides: a null image that was set explicitly still overrides the
    // appearance.
    return backgroundImage_ ? backgroundImage_ : appearance().backgroundImage;
}

std::optional<std::shared_ptr<Image>> TabBar::shadowImage() const
{
    return shadowImage_ ? shadowImage_ : appearance().shadowImage;
}

void TabBar::rebuild()
{
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<TabBarButton>(items_[i]);
        std::weak_ptr<Responder> self = weak_from_this();
        // The index stays right because a new item list replaces the buttons too.
        button->addAction(ControlEvent::TouchUpInside, [self, i](Control&, const Event*) {
            auto bar = std::static_pointer_cast<TabBar>(self.lock());
            if (bar && bar->onSelect_) {
                // Called through a copy, so a handler that replaces onSelect_ does not destroy the
                // function while it runs.
                auto handler = bar->onSelect_;
                handler(i);
            }
        });
        // Inserting at i puts the buttons below views that others added.
        insertSubview(button, i);
        buttons_.push_back(button);
    }
    refresh();
}

void TabBar::refresh()
{
    Color tint = tintColor();
    for (auto& b : buttons_) {
        b->setSelected(b->item() == selected_);
        b->update(tint, unselectedTint_);
    }
    setNeedsLayout();
    layoutSubviews();
}

void TabBar::layoutSubviews()
{
    if (buttons_.empty())
        return;
    double w = bounds().width() / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(Rect(w * static_cast<double>(i), 0, w, barHeight));
}

void TabBar::describe(std::vector<std::string>& out) const
{
    if (auto tint = barTintColor())
        out.push_back("barTint=" + tint->hex());
    out.push_back("tint=" + tintColor().hex());
    View::describe(out);
}

} // namespace ui
