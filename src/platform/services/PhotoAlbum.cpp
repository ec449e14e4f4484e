#include "platform/services/PhotoAlbum.h"

#include "platform/foundation/Dispatch.h"

namespace services {

PhotoAlbum& PhotoAlbum::shared()
{
    static PhotoAlbum* album = new PhotoAlbum();
    return *album;
}

void PhotoAlbum::saveImage(const std::shared_ptr<ui::Image>& image, Completion completion)
{
    std::optional<std::string> error;
    {
        std::lock_guard lock(mutex_);
        if (nextError_) {
            error = std::move(nextError_);
            nextError_.reset();
        } else if (!image) {
            error = "no image";
        } else {
            saved_.push_back(image);
        }
    }
    if (completion)
        foundation::dispatchMain([completion = std::move(completion), error] { completion(error); });
}

std::vector<std::shared_ptr<ui::Image>> PhotoAlbum::savedImages() const
{
    std::lock_guard lock(mutex_);
    return saved_;
}

void PhotoAlbum::failNextSave(std::string error)
{
    std::lock_guard lock(mutex_);
    nextError_ = std::move(error);
}

void PhotoAlbum::reset()
{
    std::lock_guard lock(mutex_);
    saved_.clear();
    nextError_.reset();
}

} // namespace services
