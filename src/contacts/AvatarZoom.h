#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>

namespace ui {
class Image;
class ImageView;
class TableView;
class TableViewCell;
class Window;
}

// The avatar of a card zoomed to the whole screen, on the card's window: grows from where
// the avatar is in 0.5 s (the status bar hidden once it has grown) and, on a tap, shrinks
// back in 0.3 s (the status bar shown at once) and leaves the window.
class AvatarZoom {
public:
    // Nothing while the picture is already shown.
    void zoomIn(ui::Window& window, const ui::Rect& from, std::shared_ptr<ui::Image> image,
        std::function<void()> onTap);
    // From the avatar (the subview with the tag of the row's content) where it is on screen
    // now: the row's place plus the avatar's, less the table's scroll.
    void zoomInFromRow(ui::TableView& table, ui::TableViewCell& row, int avatarTag, std::function<void()> onTap);
    void zoomOut();

    const std::shared_ptr<ui::ImageView>& fullImageView() const { return fullImageView_; }
    ui::Rect startFrame() const { return frameFirst_; }

private:
    std::shared_ptr<ui::ImageView> fullImageView_;
    ui::Rect frameFirst_;
};
