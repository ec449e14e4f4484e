/*
 * Carries out the user's pick of one picture and hands the outcome to the delegate. Choosing and
 * taking each check the source first, get an image from the shared photo library and meet in
 * deliver, which checks the media types, crops when editing is on and calls the delegate. The
 * settings are read at the moment of the pick, so they must be set before it.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/MainThread.h"

#include <algorithm>

namespace ui {

namespace {
services::PhotoLibrary::Camera cameraOf(ImagePickerController::CameraDevice device)
{
    return device == ImagePickerController::CameraDevice::Front ? services::PhotoLibrary::Camera::Front
                                                                 : services::PhotoLibrary::Camera::Rear;
}
} // namespace

bool ImagePickerController::isSourceTypeAvailable(SourceType type)
{
    auto& library = services::PhotoLibrary::shared();
    // One working camera, rear or front, is enough. SavedPhotosAlbum falls through to the same
    // library check as PhotoLibrary.
    if (type == SourceType::Camera)
        return library.isCameraAvailable(services::PhotoLibrary::Camera::Rear)
            || library.isCameraAvailable(services::PhotoLibrary::Camera::Front);
    return library.isLibraryAvailable();
}

bool ImagePickerController::isCameraDeviceAvailable(CameraDevice device)
{
    return services::PhotoLibrary::shared().isCameraAvailable(cameraOf(device));
}

std::vector<std::string> ImagePickerController::availableMediaTypes(SourceType type)
{
    if (!isSourceTypeAvailable(type))
        return {};
    return {imageType, movieType};
}

ImagePickerController::ImagePickerController() = default;

bool ImagePickerController::choose(const services::PhotoAsset& asset)
{
    assertMainThread();
    if (sourceType_ == SourceType::Camera || !isSourceTypeAvailable(sourceType_))
        return false;
    auto image = services::PhotoLibrary::shared().image(asset);
    if (!image)
        return false;
    return deliver(image);
}

bool ImagePickerController::takePicture()
{
    assertMainThread();
    if (sourceType_ != SourceType::Camera || !isCameraDeviceAvailable(cameraDevice_))
        return false;
    // A null camera picture needs no check here, because deliver turns it down.
    return deliver(services::PhotoLibrary::shared().cameraPicture());
}

void ImagePickerController::cancel()
{
    assertMainThread();
    if (auto d = delegate_.lock())
        d->didCancel(*this);
}

bool ImagePickerController::deliver(const std::shared_ptr<Image>& image)
{
    // Only still pictures are delivered, so a picker whose media types lack imageType refuses each
    // pick.
    if (!image || std::find(mediaTypes_.begin(), mediaTypes_.end(), imageType) == mediaTypes_.end())
        return false;
    ImagePickerInfo info;
    info.originalImage = image;
    if (allowsEditing_) // the platform's editor keeps the centred square
    {
        // A 400 by 300 picture gives side 300 and a crop at x 50, y 0; originalImage stays
        // uncropped.
        double side = std::min(image->pixelWidth(), image->pixelHeight());
        info.editedImage = image->cropped(Rect((image->pixelWidth() - side) / 2, (image->pixelHeight() - side) / 2, side, side));
    }
    // Without a delegate the pick still counts, and the result is true.
    if (auto d = delegate_.lock())
        d->didFinishPickingMedia(*this, info);
    return true;
}

} // namespace ui
