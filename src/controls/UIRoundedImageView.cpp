/*
 * Crops an image view to a centred circle with a layer mask and keeps an optional border view on
 * the same square. Setting an image or changing orientation rebuilds the mask.
 */
#include "controls/UIRoundedImageView.h"

#include "platform/ui/ShapeLayer.h"

#include <algorithm>

UIRoundedImageView::~UIRoundedImageView()
{
    // The observer is registered by address, so it must be gone before the object is.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void UIRoundedImageView::setImage(std::shared_ptr<ui::Image> image)
{
    setImage(std::move(image), false, true);
}

void UIRoundedImageView::setImage(std::shared_ptr<ui::Image> image, bool bordered, bool rounded)
{
    // The qualified call reaches the base class instead of coming back to the override above.
    ui::ImageView::setImage(std::move(image));
    setBordered(bordered);
    setRoundRadius();
}

void UIRoundedImageView::setBordered(bool)
{
    if (borderView_)
        borderView_->setHidden(true);
}

ui::Rect UIRoundedImageView::computeBox() const
{
    ui::Size size = frame().size;
    // A frame of 100 x 60 gives a side of 60 at x 20, y 0.
    double side = std::min(size.width, size.height);
    return ui::Rect((size.width - side) / 2, (size.height - side) / 2, side, side);
}

void UIRoundedImageView::setRoundRadius()
{
    ui::Rect box = computeBox();
    if (borderView_) {
        borderView_->setFrame(box);
        borderView_->layer().setCornerRadius(box.height() / 2);
    }
    auto mask = std::make_shared<ui::ShapeLayer>();
    mask->setFrame(bounds());
    mask->setPath(ui::BezierPath::oval(box));
    layer().setMask(mask);
}

void UIRoundedImageView::layoutSubviews()
{
    ui::ImageView::layoutSubviews();
    if (!borderView_)
        return;
    ui::Rect box = computeBox();
    borderView_->setFrame(box);
    borderView_->layer().setCornerRadius(box.height() / 2);
}

void UIRoundedImageView::orientationDidChange(const foundation::Notification&)
{
    // The mask has to be rebuilt here, since layoutSubviews moves just the border view.
    setRoundRadius();
    layoutSubviews();
}
