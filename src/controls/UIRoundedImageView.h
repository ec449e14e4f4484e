#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"

#include <memory>

// An image view that shows its picture as the circle centred in its frame, with an
// optional border view (made and subscribed to orientation changes by whoever sets the
// view up).
class UIRoundedImageView : public ui::ImageView {
public:
    UIRoundedImageView() = default;
    explicit UIRoundedImageView(const ui::Rect& frame)
        : ui::ImageView(frame)
    {
    }
    ~UIRoundedImageView() override;

    const std::shared_ptr<ui::View>& borderView() const { return borderView_; }
    void setBorderView(std::shared_ptr<ui::View> view) { borderView_ = std::move(view); }

    void setImage(std::shared_ptr<ui::Image> image) override;
    void setImage(std::shared_ptr<ui::Image> image, bool bordered, bool rounded);
    // Hides the border view whatever the flag says.
    void setBordered(bool bordered);
    // The centred square of the frame's size.
    ui::Rect computeBox() const;
    // The border view takes the box with round corners; the layer is masked to the circle
    // inscribed in the box.
    void setRoundRadius();
    void layoutSubviews() override;
    void orientationDidChange(const foundation::Notification& notification);

private:
    std::shared_ptr<ui::View> borderView_;
};
