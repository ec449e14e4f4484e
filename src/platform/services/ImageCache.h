#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ui {
class Image;
}

namespace services {

// The downloaded pictures, by address, in memory only: nothing of an address (its query
// may carry a version or a token) is written to disk. The least recently used pictures
// go first once their bytes pass the limit. Any thread.
class ImageCache {
public:
    explicit ImageCache(size_t costLimitBytes = 32 * 1024 * 1024) : limit_(costLimitBytes) {}

    std::shared_ptr<ui::Image> image(const std::string& url);
    void store(const std::string& url, const std::shared_ptr<ui::Image>& image);
    void remove(const std::string& url);
    void clear();
    size_t count() const;
    size_t totalCost() const;
    void setCostLimit(size_t bytes);

    // The key of an address: the address without its fragment.
    static std::string keyFor(const std::string& url);

private:
    void trimLocked();
    struct Entry {
        std::shared_ptr<ui::Image> image;
        size_t cost;
        std::list<std::string>::iterator use;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> uses_; // most recent first
    size_t cost_ = 0;
    size_t limit_;
};

} // namespace services
