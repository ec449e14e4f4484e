/*
 * Keeps decoded images by URL up to a byte limit and drops the least recently used first. entries_
 * finds an image, while uses_ orders the keys from newest to oldest; each entry stores its place
 * in that list, so both containers and cost_ must change together under the mutex.
 */
#include "platform/services/ImageCache.h"

#include "platform/ui/Image.h"

namespace services {

namespace {
// Four bytes per pixel: 100 x 50 costs 20000. The cast comes first so that the product is computed
// in size_t.
size_t costOf(const ui::Image& image) { return static_cast<size_t>(image.pixelWidth()) * image.pixelHeight() * 4; }
} // namespace

// "a.png#x" and "a.png" share one entry; without a '#', find gives npos and the whole URL is kept.
std::string ImageCache::keyFor(const std::string& url) { return url.substr(0, url.find('#')); }

std::shared_ptr<ui::Image> ImageCache::image(const std::string& url)
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(keyFor(url));
    if (it == entries_.end())
        return nullptr;
    // splice moves the node without invalidating the stored iterator.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.image;
}

void ImageCache::store(const std::string& url, const std::shared_ptr<ui::Image>& image)
{
    if (!image)
        return;
    std::string key = keyFor(url);
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(key); it != entries_.end()) {
        cost_ -= it->second.cost;
        uses_.erase(it->second.use);
        entries_.erase(it);
    }
    uses_.push_front(key);
    size_t cost = costOf(*image);
    entries_[key] = {image, cost, uses_.begin()};
    cost_ += cost;
    trimLocked();
}

void ImageCache::remove(const std::string& url)
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(keyFor(url));
    if (it == entries_.end())
        return;
    cost_ -= it->second.cost;
    uses_.erase(it->second.use);
    entries_.erase(it);
}

void ImageCache::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
    uses_.clear();
    cost_ = 0;
}

size_t ImageCache::count() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

size_t ImageCache::totalCost() const
{
    std::lock_guard lock(mutex_);
    return cost_;
}

void ImageCache::setCostLimit(size_t bytes)
{
    std::lock_guard lock(mutex_);
    limit_ = bytes;
    trimLocked();
}

void ImageCache::trimLocked()
{
    // The newest picture stays even when it alone passes the limit.
    while (cost_ > limit_ && uses_.size() > 1) {
        // The key is read from the list before pop_back destroys it.
        auto it = entries_.find(uses_.back());
        cost_ -= it->second.cost;
        entries_.erase(it);
        uses_.pop_back();
    }
}

} // namespace services
