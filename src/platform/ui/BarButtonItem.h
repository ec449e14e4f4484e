#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Button;
class Image;
class View;

enum class BarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
};

enum class BarButtonItemStyle { Plain, Bordered, Done };

// An item of a navigation bar or a toolbar: a title, an image, a view of the caller's, a
// system item, or a space (fixed width, which may be negative, or flexible). A tap runs
// its action.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem(std::string title, BarButtonItemStyle style = BarButtonItemStyle::Plain, Action action = {});
    BarButtonItem(
        std::shared_ptr<Image> image, BarButtonItemStyle style = BarButtonItemStyle::Plain, Action action = {});
    explicit BarButtonItem(std::shared_ptr<View> customView);
    BarButtonItem(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);
    static std::shared_ptr<BarButtonItem> flexibleSpace();

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    bool isSpace() const
    {
        return systemItem_ == BarButtonSystemItem::FixedSpace || systemItem_ == BarButtonSystemItem::FlexibleSpace;
    }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Falls back to the appearance's tint.
    std::optional<Color> tintColor() const;
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void setAction(Action action) { action_ = std::move(action); }
    template <class T> void setTarget(T* target, void (T::*method)())
    {
        DelegateRef<T> ref(target);
        action_ = [ref, method](BarButtonItem&) {
            if (auto t = ref.lock())
                (t.get()->*method)();
        };
    }
    // What a tap does: runs the action when the item is enabled.
    void trigger();
    // The title a system item shows.
    std::string displayTitle() const;
    // The button a bar shows for an item that is neither a space nor a view of the
    // caller's: its title (bold for Done) or image in the tint, enabled as the item is, and
    // running the item's action on a tap. The bar sizes it.
    static std::shared_ptr<Button> makeButton(const std::shared_ptr<BarButtonItem>& item, Color tint);

    // Settings shared by every bar button item of the process.
    struct Appearance {
        std::optional<Color> tintColor;
        Point backButtonTitleOffset;
    };
    static Appearance& appearance();

private:
    std::string title_;
    std::shared_ptr<Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::shared_ptr<View> customView_;
    std::optional<BarButtonSystemItem> systemItem_;
    double width_ = 0;
    bool enabled_ = true;
    std::optional<Color> tintColor_;
    int tag_ = 0;
    Action action_;
};

} // namespace ui
