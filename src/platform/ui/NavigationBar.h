#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class BarButtonItem;
class Button;
class Image;
class Label;
class NavigationItem;

enum class BarStyle { Default, Black };

struct TitleTextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
};

// The bar of a navigation controller: the top item's title (or title view) in the middle,
// its left items (or a back button titled after the item below) and its right items. The
// bar lays out the views it makes for the items; views that others add to it stay as
// they are, above them.
class NavigationBar : public View {
public:
    static constexpr double barHeight = 44;

    NavigationBar();
    ~NavigationBar() override;

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    std::shared_ptr<NavigationItem> popItem(bool animated = false);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back().get(); }
    NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2].get(); }

    // Each setting falls back to the appearance shared by every navigation bar.
    std::optional<Color> barTintColor() const;
    void setBarTintColor(std::optional<Color> color);
    Color tintColor() const override;
    TitleTextAttributes titleTextAttributes() const;
    void setTitleTextAttributes(TitleTextAttributes attributes);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const;
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    // An empty image (set, but nothing in it) is not the same as none.
    std::optional<std::shared_ptr<Image>> backgroundImage() const;
    void setBackgroundImage(std::optional<std::shared_ptr<Image>> image) { backgroundImage_ = std::move(image); }
    std::optional<std::shared_ptr<Image>> shadowImage() const;
    void setShadowImage(std::optional<std::shared_ptr<Image>> image) { shadowImage_ = std::move(image); }

    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
        TitleTextAttributes titleTextAttributes;
        std::optional<std::shared_ptr<Image>> backgroundImage;
        std::optional<std::shared_ptr<Image>> shadowImage;
        std::optional<bool> translucent;
    };
    static Appearance& appearance();

    // What the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // The views of the top item, for tests.
    Label* titleLabel() const { return titleLabel_.get(); }
    Button* backButton() const { return backButton_.get(); }

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override { return {size.width, barHeight}; }
    void describe(std::vector<std::string>& properties) const override;

private:
    struct Placed {
        std::shared_ptr<BarButtonItem> item;
        std::shared_ptr<View> view;
    };
    void itemsChanged();
    void rebuild();
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::optional<Color> barTint_;
    TitleTextAttributes titleAttributes_;
    BarStyle barStyle_ = BarStyle::Default;
    std::optional<bool> translucent_;
    std::optional<std::shared_ptr<Image>> backgroundImage_;
    std::optional<std::shared_ptr<Image>> shadowImage_;
    std::function<void()> backAction_;
    std::vector<std::shared_ptr<View>> managed_;
    std::vector<Placed> left_;
    std::vector<Placed> right_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
};

} // namespace ui
