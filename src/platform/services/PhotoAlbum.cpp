/*
 * Keeps saved pictures in a vector and decides each save under one mutex, in a fixed order:
 * access, then a planned failure, then a missing image. The outcome is posted to the main queue
 * once the lock is released, so a completion can call the album again.
 */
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
        // The first save settles access, even one with no image; a later setAccessAnswer has no
        // effect until reset.
        if (authorization_ == Authorization::NotDetermined)
            authorization_ = accessAnswer_ ? Authorization::Authorized : Authorization::Denied;
        if (authorization_ == Authorization::Denied) {
            error = deniedError;
        } else if (nextError_) {
            error = std::move(nextError_);
            // A moved-from optional still holds a value, so without this the saves that follow
            // would fail too.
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

PhotoAlbum::Authorization PhotoAlbum::authorizationStatus() const
{
    std::lock_guard lock(mutex_);
    return authorization_;
}

void PhotoAlbum::setAccessAnswer(bool granted)
{
    std::lock_guard lock(mutex_);
    accessAnswer_ = granted;
}

void PhotoAlbum::reset()
{
    std::lock_guard lock(mutex_);
    saved_.clear();
    nextError_.reset();
    authorization_ = Authorization::NotDetermined;
    accessAnswer_ = true;
}

} // namespace services
