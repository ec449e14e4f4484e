#pragma once

#include "platform/services/PhotoAsset.h"

#include <memory>
#include <vector>

namespace ui {

class Image;
class PhotoPickerController;

// Told on the main thread when the user is done choosing; the pictures and their assets
// are parallel lists in the order chosen.
class PhotoPickerDelegate {
public:
    virtual ~PhotoPickerDelegate() = default;
    virtual void didFinishPicking(PhotoPickerController& picker, const std::vector<std::shared_ptr<Image>>& photos,
        const std::vector<services::PhotoAsset>& assets, bool isOriginal) {}
    virtual void didCancel(PhotoPickerController& picker) {}
};

} // namespace ui
