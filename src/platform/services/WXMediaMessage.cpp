/*
 * Encodes an image as thumbnail bytes; a failed encoding leaves them empty, not stale.
 */
#include "platform/services/WXMediaMessage.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"

void WXMediaMessage::setThumbImage(const std::shared_ptr<ui::Image>& image)
{
    thumbData.clear();
    if (image)
        thumbData = ui::ImageCodec::encodePNG(*image).value_or(std::string());
}
