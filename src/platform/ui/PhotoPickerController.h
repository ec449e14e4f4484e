#pragma once

#include "platform/services/PhotoAsset.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoPickerDelegate.h"

#include <memory>
#include <vector>

namespace ui {

// A picker of several pictures of the photo library (services::PhotoLibrary) in a grid,
// up to a maximum, starting from the pictures already chosen. The user's part is played
// by tests and the driver: tap pictures, then finish or cancel. When it finishes it
// dismisses itself and tells the delegate. Main thread.
class PhotoPickerController : public NavigationController {
public:
    PhotoPickerController(int maxImagesCount, PhotoPickerDelegate* delegate);

    int maxImagesCount() const { return maxCount_; }
    bool allowPickingVideo() const { return allowVideo_; }
    void setAllowPickingVideo(bool allow) { allowVideo_ = allow; }
    bool allowPickingOriginalPhoto() const { return allowOriginal_; }
    void setAllowPickingOriginalPhoto(bool allow) { allowOriginal_ = allow; }
    bool allowTakePicture() const { return allowTakePicture_; }
    void setAllowTakePicture(bool allow) { allowTakePicture_ = allow; }
    // The preselection; assets no longer in the library are dropped, and at most the
    // maximum are kept.
    void setSelectedAssets(std::vector<services::PhotoAsset> assets);
    const std::vector<services::PhotoAsset>& selectedAssets() const { return selected_; }
    // The library's pictures the grid shows.
    const std::vector<services::PhotoAsset>& assets() const { return assets_; }

    // The user's part. A tap on a chosen picture unchooses it; a tap past the maximum is
    // refused (false). Finishing needs at least one picture.
    bool tap(const services::PhotoAsset& asset);
    void setOriginalPhoto(bool original) { original_ = original && allowOriginal_; }
    bool finish();
    void cancel();

    void viewDidLoad() override;

private:
    void refreshGrid();
    void dismissThen(std::function<void()> tell);

    int maxCount_;
    DelegateRef<PhotoPickerDelegate> delegate_;
    bool allowVideo_ = true, allowOriginal_ = true, allowTakePicture_ = true, original_ = false;
    std::vector<services::PhotoAsset> assets_;
    std::vector<services::PhotoAsset> selected_;
    std::shared_ptr<ViewController> grid_;
};

} // namespace ui
