/*
 * Describes a bar item by title, image, custom view or system item, and turns it into a button on
 * request. A tap on that button goes back through the item's trigger, which decides at that moment
 * whether the action runs. The item's own tint comes before the one shared by all items.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title))
    , style_(style)
    , action_(std::move(action))
{
}

BarButtonItem::BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action)
    : image_(std::move(image))
    , style_(style)
    , action_(std::move(action))
{
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView)
    : customView_(std::move(customView))
{
}

BarButtonItem::BarButtonItem(BarButtonSystemItem item, Action action)
    : systemItem_(item)
    , action_(std::move(action))
{
    // Other system items keep the default style; Done also gets the bold font in makeButton.
    if (item == BarButtonSystemItem::Done)
        style_ = BarButtonItemStyle::Done;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width)
{
    auto item = std::make_shared<BarButtonItem>(BarButtonSystemItem::FixedSpace);
    item->setWidth(width);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace()
{
    return std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace);
}

std::optional<Color> BarButtonItem::tintColor() const
{
    if (tintColor_)
        return tintColor_;
    // Looked up on each call, so a later change of the shared tint reaches items without their
    // own.
    return appearance().tintColor;
}

void BarButtonItem::trigger()
{
    if (!enabled_ || !action_)
        return;
    // The copy keeps the running action alive even if it replaces the action of its own item.
    auto action = action_;
    action(*this);
}

std::string BarButtonItem::displayTitle() const
{
    // An explicit title wins over the system item's. System items without a case below, such as
    // the spaces, give an empty title, and makeButton then sets none.
    if (!title_.empty() || !systemItem_)
        return title_;
    switch (*systemItem_) {
    case BarButtonSystemItem::Done:
        return "Done";
    case BarButtonSystemItem::Cancel:
        return "Cancel";
    case BarButtonSystemItem::Edit:
        return "Edit";
    case BarButtonSystemItem::Save:
        return "Save";
    case BarButtonSystemItem::Undo:
        return "Undo";
    case BarButtonSystemItem::Redo:
        return "Redo";
    case BarButtonSystemItem::Add:
        return "+";
    default:
        return {};
    }
}

BarButtonItem::Appearance& BarButtonItem::appearance()
{
    static Appearance a;
    return a;
}

// Title, image and enabled state are read once, when the button is made. The tint is the caller's
// choice; the item's own tint, width and custom view are not consulted here.
std::shared_ptr<Button> BarButtonItem::makeButton(const std::shared_ptr<BarButtonItem>& item, Color tint)
{
    auto button = std::make_shared<Button>();
    std::string title = item->displayTitle();
    if (!title.empty()) {
        button->setTitle(title);
        button->titleLabel().setFont(
            item->style() == BarButtonItemStyle::Done ? Font::boldSystemFont(17) : Font::systemFont(17));
    }
    if (item->image())
        button->setImage(item->image());
    button->setTitleColor(tint);
    button->setEnabled(item->isEnabled());
    // The button does not keep the item alive; a tap after the item is gone does nothing.
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction(ControlEvent::TouchUpInside, [weakItem](Control&, const Event*) {
        if (auto i = weakItem.lock())
            i->trigger();
    });
    return button;
}

} // namespace ui
