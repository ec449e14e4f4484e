/*
 * Works out where a picture sits inside a view's bounds and names it for the tree print.
 * displayedImage settles which picture counts at the moment, and imageRect passes its size, with
 * the view's content mode and bounds, to contentRect, which does the arithmetic and keeps no
 * state.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/Image.h"

#include <algorithm>

namespace ui {

Rect contentRect(ContentMode mode, Size c, const Rect& b)
{
    // A zero size would make the scales below divide by zero, so an empty picture takes the whole
    // bounds.
    if (c.width <= 0 || c.height <= 0)
        return b;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double sx = b.width() / c.width, sy = b.height() / c.height;
        // A 200 by 100 picture in 100 by 100 bounds has scales 0.5 and 1: fit takes 0.5 and gives
        // 100 by 50 at y 25, fill takes 1 and gives 200 by 100 at x -50.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = c.width * s, h = c.height * s;
        return Rect(b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h);
    }
    default:
        break;
    }
    // From here the picture keeps its own size and may overhang the bounds. Both axes start
    // centred, and a case below changes only the axis it pins.
    double x = b.x() + (b.width() - c.width) / 2, y = b.y() + (b.height() - c.height) / 2;
    switch (mode) {
    case ContentMode::Top:
        y = b.y();
        break;
    case ContentMode::Bottom:
        y = b.maxY() - c.height;
        break;
    case ContentMode::Left:
        x = b.x();
        break;
    case ContentMode::Right:
        x = b.maxX() - c.width;
        break;
    case ContentMode::TopLeft:
        x = b.x(), y = b.y();
        break;
    case ContentMode::TopRight:
        x = b.maxX() - c.width, y = b.y();
        break;
    case ContentMode::BottomLeft:
        x = b.x(), y = b.maxY() - c.height;
        break;
    case ContentMode::BottomRight:
        x = b.maxX() - c.width, y = b.maxY() - c.height;
        break;
    default:
        break;
    }
    return Rect(x, y, c.width, c.height);
}

std::string imageDescription(const Image& image)
{
    if (!image.name().empty())
        return image.name();
    return toString(image.size());
}

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView()
{
    // The size must be read before the move below empties the parameter.
    if (image)
        setFrame(Rect(Point(), image->size()));
    image_ = std::move(image);
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    image_ = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> ImageView::displayedImage() const
{
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

Rect ImageView::imageRect() const
{
    auto img = displayedImage();
    if (!img)
        return Rect();
    return contentRect(contentMode(), img->size(), bounds());
}

// Measures the normal picture even while the highlighted one is shown, so highlighting doesn't
// change the fitted size.
Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{0, 0}; }

void ImageView::describe(std::vector<std::string>& out) const
{
    if (auto img = displayedImage())
        out.push_back("image=" + imageDescription(*img));
    View::describe(out);
}

} // namespace ui
