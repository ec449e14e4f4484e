#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageCropDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

namespace ui {

class ImageView;

// Crops a picture to the frame shown over it: the picture first fills the frame (aspect
// fill, centred); the user zooms it (1 up to the largest zoom) and moves it, and it never
// leaves a part of the frame empty. The user's part is played by tests and the driver.
class ImageCropViewController : public ViewController {
public:
    enum class CropMode { Square, Circle, Custom };

    ImageCropViewController(std::shared_ptr<Image> image, CropMode mode = CropMode::Square);

    const std::shared_ptr<Image>& originalImage() const { return image_; }
    CropMode cropMode() const { return mode_; }
    ImageCropDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ImageCropDelegate* d) { delegate_.set(d); }
    void setDelegate(const std::shared_ptr<ImageCropDelegate>& d) { delegate_.set(d); }
    // The frame in the view's coordinates; by default a centred square as wide as the view.
    Rect maskRect() const;
    void setMaskRect(const Rect& rect) { maskRect_ = rect; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double scale) { maxZoom_ = scale < 1 ? 1 : scale; }

    // The user's part: zoom (kept between 1 and the largest), move by points on screen,
    // then crop or cancel.
    void setZoomScale(double scale);
    double zoomScale() const { return zoom_; }
    void moveBy(double dx, double dy);
    // The part of the original that the frame shows, in its pixels.
    Rect cropRect() const;
    void crop();
    void cancel();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    double pointsPerPixel() const;

    std::shared_ptr<Image> image_;
    CropMode mode_;
    DelegateRef<ImageCropDelegate> delegate_;
    std::optional<Rect> maskRect_;
    double maxZoom_ = 5;
    double zoom_ = 1;
    double offsetX_ = 0, offsetY_ = 0; // in the original's pixels, from its centre
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> frameView_;
};

} // namespace ui
