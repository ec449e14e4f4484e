// Image decoding (PNG, JPEG, GIF): avatars and pictures from the server.
#include "FuzzSupport.h"

#include "platform/ui/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = ui::ImageCodec::decode(std::string(fenwa::fuzz::bytesOf(data, size)));
    if (image && image->pixelWidth() * image->pixelHeight() <= 64 * 64)
        (void)ui::ImageCodec::encodePNG(*image);
    return 0;
}
