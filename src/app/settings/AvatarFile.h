#pragma once

#include <memory>
#include <string>

namespace ui {
class Image;
}

// The user's own avatar on disk, "user_icon.jpg" in the documents folder. A new picture is
// written beside it and handed to the engine from there; it takes the avatar's place only
// when the engine reports the upload complete, so a failed upload keeps the old picture.
class AvatarFile {
public:
    static std::string path();
    static std::string pendingPath();

    // The saved avatar, or none when the file is missing or empty.
    static std::shared_ptr<ui::Image> saved();
    // Writes the picture as the pending avatar (JPEG at quality 1) and waits for the next
    // upload completion to put it in place; false when it could not be written.
    static bool stage(const ui::Image& image);
    // The pending picture, when there is one, becomes the avatar.
    static void commit();
};
