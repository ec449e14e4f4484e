/*
 * Lists the picture files of a chosen folder and hands out a settable camera picture. One mutex
 * guards the settings; assets copies the folder path under it and reads the disk afterwards, so a
 * slow listing doesn't hold up other calls. A camera's availability is separate from the picture:
 * cameraPicture answers even when both cameras are marked missing.
 */
#include "platform/services/PhotoLibrary.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cctype>

namespace services {

namespace {
// Goes by the extension, in any letter case: "A.JPG" passes, while a file named just ".png" has no
// extension and is left out. The contents are not looked at here.
bool isPictureName(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".gif";
}
} // namespace

PhotoLibrary& PhotoLibrary::shared()
{
    static PhotoLibrary* library = new PhotoLibrary();
    return *library;
}

void PhotoLibrary::setFolder(std::filesystem::path folder)
{
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

std::vector<PhotoAsset> PhotoLibrary::assets() const
{
    std::filesystem::path folder;
    {
        std::lock_guard lock(mutex_);
        if (!library_)
            return {};
        folder = folder_;
    }
    std::vector<PhotoAsset> out;
    std::error_code ec;
    // The error_code forms make a folder that is missing or can't be opened count as empty instead
    // of throwing.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return out;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && isPictureName(entry.path()))
            out.push_back({entry.path().filename().string(), entry.path()});
    // Directory order is unspecified. Names compare by character code, so "B.png" comes before
    // "a.png" and "img10.png" before "img2.png".
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.localIdentifier < b.localIdentifier; });
    return out;
}

// Reads the asset's own path and ignores folder_ and library_, so an asset listed earlier still
// loads after either changes, as long as its file is there.
std::shared_ptr<ui::Image> PhotoLibrary::image(const PhotoAsset& asset) const { return ui::Image::fromFile(asset.path); }

bool PhotoLibrary::isLibraryAvailable() const
{
    std::lock_guard lock(mutex_);
    return library_;
}

void PhotoLibrary::setLibraryAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    library_ = available;
}

bool PhotoLibrary::isCameraAvailable(Camera camera) const
{
    std::lock_guard lock(mutex_);
    return camera == Camera::Front ? front_ : rear_;
}

void PhotoLibrary::setCameraAvailable(Camera camera, bool available)
{
    std::lock_guard lock(mutex_);
    (camera == Camera::Front ? front_ : rear_) = available;
}

std::shared_ptr<ui::Image> PhotoLibrary::cameraPicture() const
{
    std::lock_guard lock(mutex_);
    // A grey frame when nothing was set.
    return cameraPicture_ ? cameraPicture_ : ui::Image::withColor(ui::Color::white(0.5), {640, 480});
}

void PhotoLibrary::setCameraPicture(std::shared_ptr<ui::Image> picture)
{
    std::lock_guard lock(mutex_);
    cameraPicture_ = std::move(picture);
}

void PhotoLibrary::reset()
{
    std::lock_guard lock(mutex_);
    folder_.clear();
    library_ = rear_ = front_ = true;
    cameraPicture_.reset();
}

} // namespace services
