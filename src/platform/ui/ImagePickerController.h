#pragma once

#include "platform/services/PhotoAsset.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImagePickerDelegate.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// The system's picker of one picture: from the photo library (services::PhotoLibrary) or
// from a camera. The user's part is played by tests and the driver: choose a picture of
// the library, take a picture, or cancel. Main thread.
class ImagePickerController : public NavigationController {
public:
    enum class SourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
    enum class CameraDevice { Rear = 0, Front = 1 };
    static constexpr const char* imageType = "public.image";
    static constexpr const char* movieType = "public.movie";

    static bool isSourceTypeAvailable(SourceType type);
    static bool isCameraDeviceAvailable(CameraDevice device);
    // Empty when the source is not available.
    static std::vector<std::string> availableMediaTypes(SourceType type);

    ImagePickerController();

    SourceType sourceType() const { return sourceType_; }
    void setSourceType(SourceType type) { sourceType_ = type; }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    CameraDevice cameraDevice() const { return cameraDevice_; }
    void setCameraDevice(CameraDevice device) { cameraDevice_ = device; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

    ImagePickerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ImagePickerDelegate* d) { delegate_.set(d); }
    void setDelegate(const std::shared_ptr<ImagePickerDelegate>& d) { delegate_.set(d); }

    // The user's part. Choosing needs a library source and a picture that loads; taking
    // needs the camera source with its camera there. False when nothing was picked.
    bool choose(const services::PhotoAsset& asset);
    bool takePicture();
    void cancel();

private:
    bool deliver(const std::shared_ptr<Image>& image);

    SourceType sourceType_ = SourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{imageType};
    CameraDevice cameraDevice_ = CameraDevice::Rear;
    bool allowsEditing_ = false;
    DelegateRef<ImagePickerDelegate> delegate_;
};

} // namespace ui
