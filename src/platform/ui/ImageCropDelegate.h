#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {

class Image;
class ImageCropViewController;

// Told on the main thread; the cropper stays on screen until its presenter dismisses it.
class ImageCropDelegate {
public:
    virtual ~ImageCropDelegate() = default;
    // The cropped picture and the part of the original it shows, in the original's pixels.
    virtual void didCropImage(ImageCropViewController& cropper, const std::shared_ptr<Image>& croppedImage, const Rect& cropRect) {}
    virtual void didCancelCrop(ImageCropViewController& cropper) {}
};

} // namespace ui
