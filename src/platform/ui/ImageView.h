#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class Image;

// Shows a picture in its bounds by its content mode. Like a label, it takes no touches
// unless told to.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the image.
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    virtual void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The image shown now: the highlighted one while highlighted, when there is one.
    std::shared_ptr<Image> displayedImage() const;

    // Frame animation.
    const std::vector<std::shared_ptr<Image>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    void startAnimating() { animating_ = !animationImages_.empty(); }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    // Where the picture lands in the bounds under the content mode.
    Rect imageRect() const;
    Size sizeThatFits(Size size) const override;
    void describe(std::vector<std::string>& properties) const override;

private:
    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    std::vector<std::shared_ptr<Image>> animationImages_;
    double animationDuration_ = 0;
    bool highlighted_ = false;
    bool animating_ = false;
};

// The rectangle a picture of the given size takes in the bounds under a content mode.
Rect contentRect(ContentMode mode, Size content, const Rect& bounds);
// The tree print's name of a picture: its name, or its size when it has none.
std::string imageDescription(const Image& image);

} // namespace ui
