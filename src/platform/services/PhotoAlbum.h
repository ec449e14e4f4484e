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
// make the next save fail (the user refused access, the disk is full). The completion runs
// on the main queue with none on success or the error's text.
class PhotoAlbum {
public:
    using Completion = std::function<void(const std::optional<std::string>& error)>;

    static PhotoAlbum& shared();

    void saveImage(const std::shared_ptr<ui::Image>& image, Completion completion);

    std::vector<std::shared_ptr<ui::Image>> savedImages() const;
    void failNextSave(std::string error);
    void reset();

private:
    PhotoAlbum() = default;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<ui::Image>> saved_;
    std::optional<std::string> nextError_;
};

} // namespace services
