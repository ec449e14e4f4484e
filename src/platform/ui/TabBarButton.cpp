/*
 * Draws one tab from its item. The constructor builds the three subviews with their fixed looks,
 * update copies the item's present state into them, and layoutSubviews places them. The selected
 * flag must be set before update, which reads it to pick the image and title colour.
 */
#include "platform/ui/TabBarButton.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>

namespace ui {

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item) : item_(std::move(item))
{
    imageView_ = std::make_shared<ImageView>();
    imageView_->setContentMode(ContentMode::Center);
    addSubview(imageView_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(10));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    badgeLabel_ = std::make_shared<Label>();
    badgeLabel_->setFont(Font::systemFont(13));
    badgeLabel_->setTextColor(Color::whiteColor());
    badgeLabel_->setTextAlignment(TextAlignment::Center);
    badgeLabel_->setBackgroundColor(Color::rgb255(255, 59, 48));
    badgeLabel_->layer().setMasksToBounds(true);
    addSubview(badgeLabel_);
}

void TabBarButton::update(Color selectedTint, std::optional<Color> unselectedTint)
{
    bool selected = isSelected();
    // Without a selected image the normal one is used in both states; if that is null too, the
    // image view is hidden.
    auto image = selected && item_->selectedImage() ? item_->selectedImage() : item_->image();
    imageView_->setImage(image);
    imageView_->setHidden(!image);
    titleLabel_->setText(item_->title());
    titleLabel_->setTextColor(selected ? selectedTint : unselectedTint.value_or(Color::rgb255(146, 146, 146)));
    const auto& badge = item_->badgeValue();
    badgeLabel_->setHidden(!badge);
    badgeLabel_->setText(badge.value_or(std::string()));
    if (auto c = item_->badgeColor())
        badgeLabel_->setBackgroundColor(*c);
    setEnabled(item_->isEnabled());
    setNeedsLayout();
}

void TabBarButton::layoutSubviews()
{
    double w = bounds().width();
    Size imageSize = imageView_->image() ? imageView_->image()->size() : Size{0, 0};
    // Centred across the button at its own size: in a width of 80, an image 30 wide starts at 25.
    imageView_->setFrame(Rect((w - imageSize.width) / 2, 5, imageSize.width, imageSize.height));
    titleLabel_->setFrame(Rect(0, 35, w, 12));
    if (!badgeLabel_->isHidden()) {
        Size s = badgeLabel_->sizeThatFits({0, 0});
        // At least as wide as it is high, so short text gives a circle with the radius of 9. A
        // text width of 7 gives 18, and 20 gives 30.
        double bw = std::max(18.0, s.width + 10);
        badgeLabel_->setFrame(Rect(w / 2 + 6, 2, bw, 18));
        badgeLabel_->layer().setCornerRadius(9);
    }
}

std::string TabBarButton::visibleText() const { return item_->title(); }

} // namespace ui
