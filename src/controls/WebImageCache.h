#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
class ImageView;
} // namespace ui

// Pictures of the server (avatars) by address: fetched over HTTPS off the main thread,
// kept in memory, and shown in an image view with a bundle placeholder until they come.
// Main thread.
class WebImageCache {
public:
    // The placeholder at once; then the picture of the address, when it is an http(s)
    // address that answers with a picture and the view was not given another address
    // meanwhile. An empty or bad address leaves the placeholder.
    static void setImage(ui::ImageView& view, const std::string& url, const std::string& placeholder);
    // None: only the placeholder.
    static void setImage(ui::ImageView& view, const std::optional<std::string>& url, const std::string& placeholder);

    // The cached picture of an address; none when it was not fetched.
    static std::shared_ptr<ui::Image> cachedImage(const std::string& url);
    static void clear();
};
