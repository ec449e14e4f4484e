#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
}

namespace services {

// The device's photo album. Saved pictures are kept in memory for tests, which can also
// make the next save fail (the disk is full). The first save asks the user for access to
// the album (the answer a test set, granted by default); once refused, every save fails.
// The completion runs on the main queue with none on success or the error's text.
class PhotoAlbum {
public:
    using Completion = std::function<void(const std::optional<std::string>& error)>;
    enum class Authorization { NotDetermined, Denied, Authorized };
    static constexpr const char* deniedError = "access to the photo album was refused";

    static PhotoAlbum& shared();

    void saveImage(const std::shared_ptr<ui::Image>& image, Completion completion);
    Authorization authorizationStatus() const;
    void setAccessAnswer(bool granted);

    std::vector<std::shared_ptr<ui::Image>> savedImages() const;
    void failNextSave(std::string error);
    void reset();

private:
    PhotoAlbum() = default;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ui::Image>> saved_;
    std::optional<std::string> nextError_;
    Authorization authorization_ = Authorization::NotDetermined;
    bool accessAnswer_ = true;
};

} // namespace services
