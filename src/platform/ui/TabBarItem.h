/*
 * Holds what one tab shows and reports changes to a single listener. The setters store the new
 * value first and then call the handler, so a handler that reads the item back sees the new state.
 * There is no comparison with the old value, so setting the same one again also notifies.
 */
#pragma once

#include "platform/ui/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Image;

// What a tab bar shows for one controller: a title, an image, the image while selected,
// and a badge.
class TabBarItem {
public:
    explicit TabBarItem(std::string title = {}, std::shared_ptr<Image> image = nullptr,
        std::shared_ptr<Image> selectedImage = nullptr)
        : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage))
    {
    }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title), changed(); }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image), changed(); }
    const std::shared_ptr<Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<Image> image) { selectedImage_ = std::move(image), changed(); }
    // None shows no badge.
    const std::optional<std::string>& badgeValue() const { return badge_; }
    void setBadgeValue(std::optional<std::string> badge) { badge_ = std::move(badge), changed(); }
    std::optional<Color> badgeColor() const { return badgeColor_; }
    void setBadgeColor(std::optional<Color> color) { badgeColor_ = color, changed(); }
    int tag() const { return tag_; }
    // Does not notify, unlike the other setters.
    void setTag(int tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled, changed(); }

    // There is one slot: a second bar that takes the same item replaces the first one's handler.
    // An empty function detaches the listener.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed()
    {
        // Calling an empty std::function throws, and an item outside a bar has none.
        if (changed_)
            changed_();
    }
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> selectedImage_;
    std::optional<std::string> badge_;
    std::optional<Color> badgeColor_;
    int tag_ = 0;
    bool enabled_ = true;
    std::function<void()> changed_;
};

} // namespace ui
