#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class BarButtonItem;
class Image;

// A bar of items, 44 points high: buttons for titled, image and system items, the
// callers' own views for custom items, and fixed and flexible spaces between them (the
// flexible ones share what room is left). A tap on an item's button runs its action.
class Toolbar : public View {
public:
    static constexpr double barHeight = 44;
    static constexpr double edgeMargin = 16;
    static constexpr double itemSpacing = 8;

    Toolbar();
    explicit Toolbar(const Rect& frame);
    ~Toolbar() override;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    // The view an item shows in; none for a space.
    View* viewForItem(const BarButtonItem& item) const;

    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
    // An empty image (set, but nothing in it) takes the hairline away.
    void setShadowImage(std::optional<std::shared_ptr<Image>> image);

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override { return {size.width, barHeight}; }
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void describe(std::vector<std::string>& properties) const override;

private:
    struct Placed {
        std::shared_ptr<BarButtonItem> item;
        std::shared_ptr<View> view;
    };
    std::shared_ptr<View> makeView(const std::shared_ptr<BarButtonItem>& item);
    void rebuild();

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<Placed> placed_;
    std::optional<Color> barTint_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::shared_ptr<Image> backgroundImage_;
    std::optional<std::shared_ptr<Image>> shadowImage_;
};

} // namespace ui
