#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

// PNG (libpng), JPEG (libjpeg-turbo) and GIF (giflib) to and from the pixels of Image.
// Decoders refuse damaged data and sources larger than Image's limits instead of failing
// later; they never write outside their buffers.
class ImageCodec {
public:
    enum class Format { Unknown, PNG, JPEG, GIF };

    // Told by the first bytes, not by a file name.
    static Format sniff(const std::string& bytes);

    static std::shared_ptr<Image> decode(const std::string& bytes, double scale = 1.0);
    static std::shared_ptr<Image> decodePNG(const std::string& bytes, double scale = 1.0);
    static std::shared_ptr<Image> decodeJPEG(const std::string& bytes, double scale = 1.0);
    // Every frame composed on the logical screen as a viewer shows it (disposal to the
    // background clears the frame's area to transparent, to the previous restores it).
    // A delay of 0 or 1 hundredths plays as 0.1 s, as viewers do. Several frames make an
    // animated image whose own pixels are the first frame; one frame makes a still.
    static std::shared_ptr<Image> decodeGIF(const std::string& bytes, double scale = 1.0);

    static std::optional<std::string> encodePNG(const Image& image);
    // Quality 0 to 1 (libjpeg's 1 to 100). JPEG has no alpha: a transparent pixel comes out
    // black, as the premultiplied pixels lie over black.
    static std::optional<std::string> encodeJPEG(const Image& image, double quality);
};

} // namespace ui
