#pragma once

#include "platform/services/ImageCache.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
class ImageView;
} // namespace ui

namespace services {

// Fetches pictures over http or https (standard certificate and host-name validation, the
// CAs of foundation::TrustStore) on the global queues, keeps them in its memory cache and
// hands them over on the main queue. Image views get a placeholder while their picture
// loads; a view given a new address (a reused cell) forgets the old load.
class ImageDownloader {
public:
    using Completion = std::function<void(const std::shared_ptr<ui::Image>& image, const std::optional<std::string>& error)>;

    // A load in progress; cancelling it means its completion never runs.
    class Operation {
    public:
        void cancel() { cancelled_ = true; }
        bool isCancelled() const { return cancelled_; }

    private:
        std::atomic<bool> cancelled_{false};
    };

    static ImageDownloader& shared();

    // From the cache when it is there (the completion still runs on the main queue),
    // else from the network. Returns none when the address is not http or https; the
    // completion then gets the error.
    std::shared_ptr<Operation> downloadImage(const std::string& url, Completion completion);

    // Main thread. The placeholder shows at once (an empty address leaves it); the
    // picture replaces it when it arrives, unless the view was given another address or
    // is gone by then. The completion, when given, hears the outcome of this load.
    void setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
        std::shared_ptr<ui::Image> placeholder, Completion completion = {});
    void cancelImageLoad(ui::ImageView& view);

    ImageCache& cache() { return cache_; }
    void setTimeout(double seconds) { timeoutSeconds_ = seconds; }
    // How many pictures were fetched from the network (tests).
    size_t networkFetchCount() const { return fetches_; }
    void reset(); // empty cache, nothing pending, counters at 0

    static constexpr size_t maximumBytes = 16 * 1024 * 1024;

private:
    ImageDownloader() = default;
    std::shared_ptr<ui::Image> fetch(const std::string& url, std::string& error, const Operation& operation);

    ImageCache cache_;
    std::atomic<double> timeoutSeconds_{30};
    std::atomic<size_t> fetches_{0};
    std::map<const ui::ImageView*, std::shared_ptr<Operation>> viewLoads_; // main thread
};

} // namespace services
