#pragma once

#include "platform/services/WXWebpageObject.h"

#include <memory>
#include <string>

namespace ui {
class Image;
}

// A message with a title, a description, a thumbnail and the object it carries.
class WXMediaMessage {
public:
    std::string title;
    std::string description;
    std::string thumbData; // PNG bytes
    std::shared_ptr<WXWebpageObject> mediaObject;

    // Keeps the image as PNG bytes; a missing image clears the thumbnail.
    void setThumbImage(const std::shared_ptr<ui::Image>& image);
};
