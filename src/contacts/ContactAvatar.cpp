/*
 * Fills the avatar views of the contact screens and prepares their addresses and shape. load takes
 * the placeholder from the cache behind named and leaves the fetching to the shared downloader. It
 * neither rewrites the address nor rounds the view: callers use secureAddress and round for that.
 */
#include "contacts/ContactAvatar.h"

#include "platform/services/ImageDownloader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <map>
#include <mutex>

std::shared_ptr<ui::Image> ContactAvatar::named(const std::string& name)
{
    static std::mutex mutex;
    static auto& cache = *new std::map<std::string, std::shared_ptr<ui::Image>>;
    std::lock_guard lock(mutex);
    auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    auto image = ui::Image::named(name);
    // A picture that is not found is not cached, so the next call for that name looks it up again.
    if (image)
        cache.emplace(name, image);
    return image;
}

void ContactAvatar::load(
    ui::ImageView& imageView, const std::optional<std::string>& address, const std::string& placeholder)
{
    imageView.setAccessibilityLabel(address.value_or(std::string()));
    auto view = std::dynamic_pointer_cast<ui::ImageView>(imageView.weak_from_this().lock());
    // The downloader takes a shared pointer; a view that no shared pointer owns gets the
    // placeholder alone.
    if (!view) {
        imageView.setImage(named(placeholder));
        return;
    }
    // A reused cell forgets its earlier row's picture: an empty address only shows the
    // placeholder.
    services::ImageDownloader::shared().setImage(view, address.value_or(std::string()), named(placeholder));
}

std::string ContactAvatar::secureAddress(const std::string& address)
{
    static const std::string from = "http://";
    static const std::string to = "https://";
    std::string out = address;
    for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size()))
        out.replace(at, from.size(), to);
    return out;
}

std::optional<std::string> ContactAvatar::secureAddress(const std::optional<std::string>& address)
{
    if (!address)
        return std::nullopt;
    return secureAddress(*address);
}

void ContactAvatar::round(ui::ImageView& imageView, double cornerRadius)
{
    imageView.layer().setCornerRadius(cornerRadius);
    imageView.layer().setMasksToBounds(true);
    imageView.setClipsToBounds(true);
    imageView.setContentMode(ui::ContentMode::ScaleAspectFill);
}
