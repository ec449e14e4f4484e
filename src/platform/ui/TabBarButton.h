#pragma once

#include "platform/ui/Control.h"

#include <memory>

namespace ui {

class ImageView;
class Label;
class TabBarItem;

// The button of one tab: the item's image (the selected image while selected) above its
// title, and its badge at the top right.
class TabBarButton : public Control {
public:
    explicit TabBarButton(std::shared_ptr<TabBarItem> item);

    const std::shared_ptr<TabBarItem>& item() const { return item_; }
    // Shows the item as it is now, in the given colours.
    void update(Color selectedTint, std::optional<Color> unselectedTint);
    ImageView& imageView() const { return *imageView_; }
    Label& titleLabel() const { return *titleLabel_; }
    Label& badgeLabel() const { return *badgeLabel_; }

    void layoutSubviews() override;
    std::string visibleText() const override;

private:
    std::shared_ptr<TabBarItem> item_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> badgeLabel_;
};

} // namespace ui
