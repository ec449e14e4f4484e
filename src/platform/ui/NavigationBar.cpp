/*
 * Turns a stack of navigation items into the subviews of a bar. A change of the stack runs
 * itemsChanged, which listens to the top item alone and calls rebuild; that drops the views placed
 * before, makes new ones from the top item and the one below it, and has layoutSubviews place
 * them. A change to the top item comes back through its handler to rebuild. Most settings read the
 * bar's own value first, then the shared appearance.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kMargin = 16;
constexpr double kSpacing = 8;
} // namespace

NavigationBar::NavigationBar()
    : View(Rect(0, 0, 0, barHeight))
{
}

NavigationBar::~NavigationBar()
{
    for (auto& item : items_)
        item->setChangeHandler({});
}

NavigationBar::Appearance& NavigationBar::appearance()
{
    static Appearance a;
    return a;
}

// The old items lose their handlers before the list is replaced, since itemsChanged reaches only
// the new ones. Entries must not be null, because itemsChanged calls each of them.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool)
{
    for (auto& item : items_)
        item->setChangeHandler({});
    items_ = std::move(items);
    itemsChanged();
}

void NavigationBar::pushItem(std::shared_ptr<NavigationItem> item, bool)
{
    if (!item)
        return;
    items_.push_back(std::move(item));
    itemsChanged();
}

std::shared_ptr<NavigationItem> NavigationBar::popItem(bool)
{
    if (items_.empty())
        return nullptr;
    auto item = items_.back();
    // Cleared here because the item is about to leave items_, where itemsChanged would no longer
    // find it.
    item->setChangeHandler({});
    items_.pop_back();
    itemsChanged();
    return item;
}

void NavigationBar::itemsChanged()
{
    // The item stores the handler and the bar owns the item, so a strong pointer to the bar would
    // make a cycle.
    std::weak_ptr<Responder> self = weak_from_this();
    for (auto& item : items_)
        item->setChangeHandler({});
    if (!items_.empty())
        items_.back()->setChangeHandler([self] {
            if (auto bar = std::static_pointer_cast<NavigationBar>(self.lock()))
                bar->rebuild();
        });
    rebuild();
}

std::optional<Color> NavigationBar::barTintColor() const
{
    return barTint_ ? barTint_ : appearance().barTintColor;
}

void NavigationBar::setBarTintColor(std::optional<Color> color)
{
    barTint_ = color;
}

Color NavigationBar::tintColor() const
{
    if (!hasOwnTintColor() && appearance().tintColor)
        return *appearance().tintColor;
    return View::tintColor();
}

TitleTextAttributes NavigationBar::titleTextAttributes() const
{
    // Font and colour fall back separately: a bar that sets only a colour still takes the
    // appearance's font.
    TitleTextAttributes a = titleAttributes_;
    if (!a.font)
        a.font = appearance().titleTextAttributes.font;
    if (!a.color)
        a.color = appearance().titleTextAttributes.color;
    return a;
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes)
{
    titleAttributes_ = std::move(attributes);
    rebuild();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    barStyle_ = style;
    rebuild();
}

bool NavigationBar::isTranslucent() const
{
    if (translucent_)
        return *translucent_;
    return appearance().translucent.value_or(true);
}

std::optional<std::shared_ptr<Image>> NavigationBar::backgroundImage() const
{
    // Tests whether the setting was made, not whether the pointer holds an image, so a null image
    // set on the bar still wins over the appearance.
    return backgroundImage_ ? backgroundImage_ : appearance().backgroundImage;
}

std::optional<std::shared_ptr<Image>> NavigationBar::shadowImage() const
{
    return shadowImage_ ? shadowImage_ : appearance().shadowImage;
}

// Gives null for a space, which has no view. A custom view keeps its own size; a made button is at
// least 30 wide and as tall as the bar.
std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item)
{
    if (item->isSpace())
        return nullptr;
    if (item->customView())
        return item->customView();
    auto button = BarButtonItem::makeButton(item, item->tintColor().value_or(tintColor()));
    Size s = button->sizeThatFits({});
    button->setFrame(Rect(0, 0, std::max(s.width, 30.0), barHeight));
    return button;
}

void NavigationBar::rebuild()
{
    for (auto& v : managed_)
        v->removeFromSuperview();
    managed_.clear();
    left_.clear();
    right_.clear();
    titleView_.reset();
    titleLabel_.reset();
    backButton_.reset();
    NavigationItem* top = topItem();
    if (!top) {
        setNeedsLayout();
        return;
    }
    NavigationItem* back = backItem();
    if (back && !top->hidesBackButton()
        && (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton())) {
        // A back item overrides the lower item's title even when its own is empty: the button then
        // says "Back", not the title of the screen below.
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        if (title.empty())
            title = "Back";
        backButton_ = std::make_shared<Button>();
        backButton_->setTitle(title);
        backButton_->titleLabel().setFont(Font::systemFont(17));
        backButton_->setTitleColor(tintColor());
        std::weak_ptr<Responder> self = weak_from_this();
        backButton_->addAction(ControlEvent::TouchUpInside, [self](Control&, const Event*) {
            auto bar = std::static_pointer_cast<NavigationBar>(self.lock());
            if (bar && bar->backAction_) {
                // The action may change the bar while it runs, even set another back action, so a
                // copy is called; the copy and the locked bar live until it returns.
                auto action = bar->backAction_;
                action();
            }
        });
        managed_.push_back(backButton_);
    }
    for (auto& item : top->leftBarButtonItems()) {
        auto v = viewFor(item);
        // Spaces are kept with a null view so that layout can count their width, and must be
        // skipped there before the view is used.
        left_.push_back({ item, v });
        if (v)
            managed_.push_back(v);
    }
    for (auto& item : top->rightBarButtonItems()) {
        auto v = viewFor(item);
        right_.push_back({ item, v });
        if (v)
            managed_.push_back(v);
    }
    if (top->titleView()) {
        titleView_ = top->titleView();
    } else if (!top->title().empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(top->title());
        TitleTextAttributes a = titleTextAttributes();
        titleLabel_->setFont(a.font.value_or(Font::boldSystemFont(17)));
        titleLabel_->setTextColor(
            a.color.value_or(barStyle_ == BarStyle::Black ? Color::whiteColor() : Color::black()));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleView_ = titleLabel_;
    }
    if (titleView_)
        managed_.push_back(titleView_);
    // Inserting at the indexes from 0 up keeps these views below those that others added.
    for (size_t i = 0; i < managed_.size(); ++i)
        insertSubview(managed_[i], i);
    layoutSubviews();
}

void NavigationBar::layoutSubviews()
{
    double w = bounds().width(), h = bounds().height();
    // Item colours follow the bar's tint as it is now.
    for (auto* list : { &left_, &right_ })
        for (auto& p : *list)
            if (!p.item->customView())
                if (auto* b = dynamic_cast<Button*>(p.view.get()))
                    b->setTitleColor(p.item->tintColor().value_or(tintColor()));
    if (backButton_)
        backButton_->setTitleColor(tintColor());
    auto centreY = [&](View& v) { return (h - v.bounds().height()) / 2; };
    // x is the next free left edge. A back button 50 wide makes it 8 + 50 + 8 = 66, and a 40 wide
    // item then moves it to 114.
    double x = kMargin;
    if (backButton_) {
        Size s = backButton_->sizeThatFits({});
        backButton_->setFrame(Rect(8, 0, std::max(s.width, 30.0), h));
        x = backButton_->frame().maxX() + kSpacing;
    }
    for (auto& p : left_) {
        if (p.item->isSpace()) {
            if (p.item->systemItem() == BarButtonSystemItem::FixedSpace)
                x += p.item->width();
            continue;
        }
        Size s = p.view->bounds().size;
        p.view->setFrame(Rect(x, centreY(*p.view), s.width, s.height));
        x += s.width + kSpacing;
    }
    double leftEnd = x;
    // The right side runs inwards, so the first item is the outermost. In a 320 wide bar a 30 wide
    // item sits at 274 and leaves xr at 266.
    double xr = w - kMargin;
    for (auto& p : right_) {
        if (p.item->isSpace()) {
            if (p.item->systemItem() == BarButtonSystemItem::FixedSpace)
                xr -= p.item->width();
            continue;
        }
        Size s = p.view->bounds().size;
        xr -= s.width;
        p.view->setFrame(Rect(xr, centreY(*p.view), s.width, s.height));
        xr -= kSpacing;
    }
    double rightStart = xr;
    if (titleView_) {
        // The title is centred on the whole bar, so the wider side is reserved twice. With leftEnd
        // 114 and rightStart 266 in a width of 320, room is 320 - 2 * max(114, 54) = 92. Only the
        // label is narrowed to it; a custom title view keeps its size.
        double room = std::max(0.0, w - 2 * std::max(leftEnd, w - rightStart));
        Size s = titleView_->bounds().size;
        if (titleLabel_) {
            s = titleLabel_->sizeThatFits({ 0, 0 });
            s.width = std::min(s.width, room);
            s.height = h;
        }
        titleView_->setFrame(Rect((w - s.width) / 2, (h - s.height) / 2, s.width, s.height));
    }
}

void NavigationBar::describe(std::vector<std::string>& out) const
{
    if (auto tint = barTintColor())
        out.push_back("barTint=" + tint->hex());
    if (!isTranslucent())
        out.push_back("opaque");
    View::describe(out);
}

} // namespace ui
