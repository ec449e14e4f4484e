/*
 * Lets a picture be moved and zoomed under a fixed mask and hands the part under the mask to a
 * delegate. The state is a zoom factor and an offset of the crop's centre from the picture's
 * centre, in image pixels, while the mask is in view points; pointsPerPixel() links the two. Both
 * layout and crop() go through cropRect(), so what is shown and what is cut agree.
 */
#include "platform/ui/ImageCropViewController.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"

#include <algorithm>
#include <cmath>

namespace ui {

ImageCropViewController::ImageCropViewController(std::shared_ptr<Image> image, CropMode mode)
    : image_(std::move(image)), mode_(mode)
{
}

// Without a mask of its own, a full-width square centred vertically: a 320 x 480 view gives (0,
// 80, 320, 320).
Rect ImageCropViewController::maskRect() const
{
    if (maskRect_)
        return *maskRect_;
    Rect b = viewIfLoaded() ? viewIfLoaded()->bounds() : Rect(0, 0, 320, 480);
    return Rect(0, (b.height() - b.width()) / 2, b.width(), b.width());
}

// The larger ratio makes the picture cover the mask: 1000 x 500 under 320 x 320 gives max(0.32,
// 0.64) = 0.64 at zoom 1.
double ImageCropViewController::pointsPerPixel() const
{
    if (!image_ || image_->pixelWidth() == 0 || image_->pixelHeight() == 0)
        return 1;
    Rect m = maskRect();
    return std::max(m.width() / image_->pixelWidth(), m.height() / image_->pixelHeight()) * zoom_;
}

void ImageCropViewController::setZoomScale(double scale)
{
    zoom_ = std::clamp(scale, 1.0, maxZoom_);
    moveBy(0, 0); // back inside the picture
}

// Takes points. In that example the mask shows 500 pixels, so spareX is 250 and spareY 0; moving
// right by 64 points sets the offset to -100.
void ImageCropViewController::moveBy(double dx, double dy)
{
    if (!image_)
        return;
    double s = pointsPerPixel();
    Rect m = maskRect();
    double spareX = std::max(0.0, (image_->pixelWidth() - m.width() / s) / 2);
    double spareY = std::max(0.0, (image_->pixelHeight() - m.height() / s) / 2);
    // Moving the picture right shows more of its left side.
    offsetX_ = std::clamp(offsetX_ - dx / s, -spareX, spareX);
    offsetY_ = std::clamp(offsetY_ - dy / s, -spareY, spareY);
    if (isViewLoaded())
        viewDidLayoutSubviews();
}

// Continuing the example, x is 500 - 100 - 250 = 150, giving (150, 0, 500, 500).
Rect ImageCropViewController::cropRect() const
{
    if (!image_)
        return Rect();
    double s = pointsPerPixel();
    Rect m = maskRect();
    double w = std::min<double>(image_->pixelWidth(), m.width() / s);
    double h = std::min<double>(image_->pixelHeight(), m.height() / s);
    double x = image_->pixelWidth() / 2.0 + offsetX_ - w / 2, y = image_->pixelHeight() / 2.0 + offsetY_ - h / 2;
    return Rect(std::round(x), std::round(y), std::round(w), std::round(h));
}

// Cuts a rectangle in either mode; the delegate is held weakly and may be gone.
void ImageCropViewController::crop()
{
    assertMainThread();
    if (!image_)
        return;
    Rect rect = cropRect();
    auto cropped = image_->cropped(rect);
    if (auto d = delegate_.lock())
        d->didCropImage(*this, cropped, rect);
}

void ImageCropViewController::cancel()
{
    assertMainThread();
    if (auto d = delegate_.lock())
        d->didCancelCrop(*this);
}

void ImageCropViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::black());
    view()->setClipsToBounds(true);
    imageView_ = std::make_shared<ImageView>(image_);
    view()->addSubview(imageView_);
    // Added last to lie above the picture, with interaction off so that it takes no touches.
    frameView_ = std::make_shared<View>(maskRect());
    frameView_->setUserInteractionEnabled(false);
    frameView_->layer().setBorderWidth(1);
    frameView_->layer().setBorderColor(Color::white(1));
    view()->addSubview(frameView_);
}

void ImageCropViewController::viewDidLayoutSubviews()
{
    if (!imageView_ || !image_)
        return;
    double s = pointsPerPixel();
    // Puts the crop's corner on the mask's corner: with the crop at x 150 and a scale of 0.64, the
    // picture starts at -96.
    Rect m = maskRect(), c = cropRect();
    imageView_->setFrame(Rect(m.minX() - c.minX() * s, m.minY() - c.minY() * s, image_->pixelWidth() * s,
        image_->pixelHeight() * s));
    frameView_->setFrame(m);
    if (mode_ == CropMode::Circle)
        frameView_->layer().setCornerRadius(m.width() / 2);
}

} // namespace ui
