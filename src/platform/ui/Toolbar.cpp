/*
 * Turns a list of bar items into subviews and sets them out in a row. Setting the items rebuilds
 * placed_, which pairs an item with its view, or with null for a space, in list order; layout and
 * lookup then work from those pairs. Layout measures the fixed parts first and shares what is left
 * among the flexible spaces. Drawing paints the background and then the line or image along the
 * top edge.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

Toolbar::Toolbar()
    : Toolbar(Rect(0, 0, 320, barHeight))
{
}

Toolbar::Toolbar(const Rect& frame)
    : View(frame)
{
}

Toolbar::~Toolbar() = default;

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    items_ = std::move(items);
    rebuild();
}

void Toolbar::setBarTintColor(std::optional<Color> color)
{
    barTint_ = color;
    setNeedsDisplay();
}

void Toolbar::setBarStyle(BarStyle style)
{
    barStyle_ = style;
    setNeedsDisplay();
}

void Toolbar::setBackgroundImage(std::shared_ptr<Image> image)
{
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

// Three cases: no value draws the default hairline, a null or zero-width image draws no line at
// all, and another image replaces the hairline.
void Toolbar::setShadowImage(std::optional<std::shared_ptr<Image>> image)
{
    shadowImage_ = std::move(image);
    setNeedsDisplay();
}

// A custom view keeps its own size. A button takes the item's width if that is above 0, otherwise
// its fitting width but at least 30: a title needing 22 gets 30.
std::shared_ptr<View> Toolbar::makeView(const std::shared_ptr<BarButtonItem>& item)
{
    if (item->isSpace())
        return nullptr;
    if (item->customView())
        return item->customView();
    Color tint = item->tintColor().value_or(tintColor());
    auto button = BarButtonItem::makeButton(item, tint);
    button->setTitleColor(tint.withAlpha(0.35), ControlState::Disabled);
    Size s = button->sizeThatFits({});
    double w = item->width() > 0 ? item->width() : std::max(s.width, 30.0);
    button->setFrame(Rect(0, 0, w, barHeight));
    return button;
}

void Toolbar::rebuild()
{
    for (auto& p : placed_)
        if (p.view && p.view->superview() == this)
            p.view->removeFromSuperview();
    placed_.clear();
    for (auto& item : items_) {
        if (!item)
            continue;
        auto v = makeView(item);
        if (v)
            addSubview(v);
        // Spaces are recorded too, with a null view, because layout needs their place and width.
        // Null items are left out, so placed_ can be shorter than items_.
        placed_.push_back({ item, v });
    }
    setNeedsLayout();
}

// Items are matched by address. A space gives null, as does an item that isn't in the bar.
View* Toolbar::viewForItem(const BarButtonItem& item) const
{
    for (auto& p : placed_)
        if (p.item.get() == &item)
            return p.view.get();
    return nullptr;
}

void Toolbar::layoutSubviews()
{
    Rect b = bounds();
    double fixed = 0;
    int flexible = 0, shown = 0;
    for (auto& p : placed_) {
        if (p.item->systemItem() == BarButtonSystemItem::FlexibleSpace)
            ++flexible;
        else if (p.item->systemItem() == BarButtonSystemItem::FixedSpace)
            fixed += p.item->width();
        else if (p.view) {
            fixed += p.view->frame().width();
            ++shown;
        }
    }
    // Items side by side keep a little room between them; a space stands in for it.
    double gaps = 0;
    // Spacing applies just between two neighbours that both have views; the second pass must use
    // the same rule or the share would be wrong.
    for (size_t i = 1; i < placed_.size(); ++i)
        if (placed_[i - 1].view && placed_[i].view)
            gaps += itemSpacing;
    // If the margins total 32, a bar 320 wide with two 40-wide buttons around one flexible space
    // leaves 320 - 32 - 80 = 208 for it. When the content is too wide the share is 0 and the row
    // runs past the right edge.
    double share = flexible > 0 ? std::max(0.0, (b.width() - 2 * edgeMargin - fixed - gaps) / flexible) : 0;
    double x = b.minX() + edgeMargin;
    for (size_t i = 0; i < placed_.size(); ++i) {
        auto& p = placed_[i];
        if (p.item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
            x += share;
            continue;
        }
        if (p.item->systemItem() == BarButtonSystemItem::FixedSpace) {
            x += p.item->width();
            continue;
        }
        if (!p.view)
            continue;
        if (i > 0 && placed_[i - 1].view)
            x += itemSpacing;
        Size s = p.view->frame().size;
        // Keeps the view's size and centres it vertically: a view 30 high in a bar 44 high starts
        // 7 down.
        p.view->setFrame(Rect(x, b.minY() + (b.height() - s.height) / 2, s.width, s.height));
        x += s.width;
    }
}

void Toolbar::drawRect(GraphicsContext& ctx, const Rect&)
{
    Rect b = bounds();
    // An image comes first. A background colour set on the view means no fill here; failing both,
    // the bar tint is used before the style's grey.
    if (backgroundImage_) {
        ctx.drawImage(*backgroundImage_, b);
    } else if (!backgroundColor()) {
        Color c = barTint_                 ? *barTint_
            : barStyle_ == BarStyle::Black ? Color::rgb255(27, 27, 27)
                                           : Color::rgb255(247, 247, 247);
        ctx.setFillColor(c);
        ctx.fillRect(b);
    }
    if (shadowImage_) {
        if (*shadowImage_ && (*shadowImage_)->pixelWidth() > 0)
            ctx.drawImage(**shadowImage_, Rect(b.minX(), b.minY(), b.width(), (*shadowImage_)->size().height));
        return;
    }
    // One device pixel, so 0.5 at scale 2; the lower limit of 1 keeps a scale of 0 from dividing
    // by zero.
    double hair = 1.0 / std::max(1.0, Screen::main().scale());
    ctx.setFillColor(Color::rgb255(178, 178, 178));
    ctx.fillRect(Rect(b.minX(), b.minY(), b.width(), hair));
}

void Toolbar::describe(std::vector<std::string>& out) const
{
    out.push_back("items=" + std::to_string(items_.size()));
    if (barTint_)
        out.push_back("barTint=" + barTint_->hex());
    View::describe(out);
}

} // namespace ui
