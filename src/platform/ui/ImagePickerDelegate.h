#pragma once

#include <memory>
#include <string>

namespace ui {

class Image;
class ImagePickerController;

// What the user picked: the picture as taken or chosen, and the edited one when the
// picker offered editing.
struct ImagePickerInfo {
    std::string mediaType = "public.image";
    std::shared_ptr<Image> originalImage;
    std::shared_ptr<Image> editedImage;
};

// Told on the main thread; the picker stays on screen until its presenter dismisses it.
class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void didFinishPickingMedia(ImagePickerController& picker, const ImagePickerInfo& info) {}
    virtual void didCancel(ImagePickerController& picker) {}
};

} // namespace ui
