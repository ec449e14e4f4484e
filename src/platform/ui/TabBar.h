#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Image;
class TabBarButton;
class TabBarItem;

// The bar of a tab bar controller: one button per item, side by side across the width.
// A tap on a button asks the controller to select that tab. Views that others add to the
// bar (a red dot) stay above the buttons.
class TabBar : public View {
public:
    static constexpr double barHeight = 49;

    TabBar();
    ~TabBar() override;

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    TabBarItem* selectedItem() const { return selected_.get(); }
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);

    // Each setting falls back to the appearance shared by every tab bar.
    std::optional<Color> barTintColor() const;
    void setBarTintColor(std::optional<Color> color) { barTint_ = color; }
    Color tintColor() const override;
    std::optional<Color> unselectedItemTintColor() const { return unselectedTint_; }
    void setUnselectedItemTintColor(std::optional<Color> color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    std::optional<std::shared_ptr<Image>> backgroundImage() const;
    void setBackgroundImage(std::optional<std::shared_ptr<Image>> image) { backgroundImage_ = std::move(image); }
    std::optional<std::shared_ptr<Image>> shadowImage() const;
    void setShadowImage(std::optional<std::shared_ptr<Image>> image) { shadowImage_ = std::move(image); }

    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
        std::optional<Color> selectedImageTintColor;
        std::optional<std::shared_ptr<Image>> backgroundImage;
        std::optional<std::shared_ptr<Image>> shadowImage;
    };
    static Appearance& appearance();

    // Told the index of a tapped tab.
    void setSelectHandler(std::function<void(size_t)> handler) { onSelect_ = std::move(handler); }
    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }
    // Shows the items as they are now.
    void refresh();

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override { return {size.width, barHeight}; }
    void describe(std::vector<std::string>& properties) const override;

private:
    void rebuild();

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::shared_ptr<TabBarItem> selected_;
    std::vector<std::shared_ptr<TabBarButton>> buttons_;
    std::optional<Color> barTint_;
    std::optional<Color> unselectedTint_;
    bool translucent_ = true;
    std::optional<std::shared_ptr<Image>> backgroundImage_;
    std::optional<std::shared_ptr<Image>> shadowImage_;
    std::function<void(size_t)> onSelect_;
};

} // namespace ui
