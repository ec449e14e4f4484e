#pragma once

#include "platform/services/PhotoAsset.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace ui {
class Image;
}

namespace services {

// The device's photo library and cameras, for the pickers. The library is a folder of
// pictures that tests or the driver choose (PNG, JPEG or GIF files, by name); the camera
// "takes" a picture that they set. Whether the library and each camera exist is settable:
// by default both are there and the library is empty. Any thread.
class PhotoLibrary {
public:
    enum class Camera { Rear, Front };

    static PhotoLibrary& shared();

    void setFolder(std::filesystem::path folder);
    // The pictures of the folder, sorted by name; files that are not pictures are left out.
    std::vector<PhotoAsset> assets() const;
    // None when the asset's file is gone or not a picture.
    std::shared_ptr<ui::Image> image(const PhotoAsset& asset) const;

    bool isLibraryAvailable() const;
    void setLibraryAvailable(bool available);
    bool isCameraAvailable(Camera camera) const;
    void setCameraAvailable(Camera camera, bool available);
    // What the camera sees.
    std::shared_ptr<ui::Image> cameraPicture() const;
    void setCameraPicture(std::shared_ptr<ui::Image> picture);

    void reset();

private:
    PhotoLibrary() = default;
    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    bool library_ = true, rear_ = true, front_ = true;
    std::shared_ptr<ui::Image> cameraPicture_;
};

} // namespace services
