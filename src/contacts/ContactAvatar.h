#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
class ImageView;
}

// Avatars of the contact screens: the placeholder now, the picture at the address once
// it has been fetched (through the shared image downloader and its cache). Every avatar
// of these screens goes through here.
class ContactAvatar {
public:
    // The placeholder at once, then the picture at the address; none for the placeholder
    // alone. The address stays on the view as its accessibility label.
    static void load(ui::ImageView& imageView, const std::optional<std::string>& address, const std::string& placeholder);
    // The address written as text with every "http://" made "https://".
    static std::string secureAddress(const std::string& address);
    // The bundle's picture of that name, read once and then shared (rows drawn while
    // scrolling would otherwise read and decode it for every row).
    static std::shared_ptr<ui::Image> named(const std::string& name);
    // An item's avatar address in https, for load; none without an address.
    static std::optional<std::string> secureAddress(const std::optional<std::string>& address);
    // Round, aspect-filled and clipped.
    static void round(ui::ImageView& imageView, double cornerRadius);
};
