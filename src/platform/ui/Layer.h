#pragma once

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayerAnimation.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Image;
class View;

// The drawing properties of a view (every view has one) or a free-standing layer added
// to a view's layer, such as a separator line. A view's layer reads its frame and
// transform from the view; free-standing layers keep their own. Sublayers here are only
// the free-standing ones: they are drawn above the view's own background and below its
// subviews.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer();

    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return Rect(Point(), frame().size); }
    AffineTransform affineTransform() const;
    void setAffineTransform(const AffineTransform& t);

    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> c) { backgroundColor_ = c; }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r) { cornerRadius_ = r; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) { masksToBounds_ = m; }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w) { borderWidth_ = w; }
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color c) { borderColor_ = c; }
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color c) { shadowColor_ = c; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }
    // The shadow's shape in the bounds' space instead of the content's coverage; drawn
    // sharp, whatever the radius.
    const std::optional<BezierPath>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<BezierPath> path) { shadowPath_ = std::move(path); }
    double opacity() const { return opacity_; }
    void setOpacity(double o) { opacity_ = o; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool r) { shouldRasterize_ = r; }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double s) { rasterizationScale_ = s; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // A picture shown as the layer's content, scaled to its bounds.
    const std::shared_ptr<Image>& contents() const { return contents_; }
    void setContents(std::shared_ptr<Image> image) { contents_ = std::move(image); }

    // Only the mask's opaque parts show (a shape layer masks to its filled path).
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask) { mask_ = std::move(mask); }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return superlayer_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();

    // A later animation under the same key replaces the earlier one (which stops, not
    // finished). An animation that is removed on completion leaves after its active
    // duration on the main run loop's clock.
    void addAnimation(std::shared_ptr<LayerAnimation> animation, const std::string& key);
    std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;

    // The view this layer belongs to; none for a free-standing layer.
    View* view() const { return view_; }
    virtual std::string className() const { return "Layer"; }

private:
    friend class View;
    void finishAnimation(const std::string& key, const LayerAnimation* animation);

    View* view_ = nullptr;
    Layer* superlayer_ = nullptr;
    Rect frame_;
    AffineTransform transform_;
    std::optional<Color> backgroundColor_;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<BezierPath> shadowPath_;
    double opacity_ = 1;
    bool hidden_ = false;
    bool shouldRasterize_ = false;
    double rasterizationScale_ = 1;
    std::string name_;
    std::shared_ptr<Image> contents_;
    std::shared_ptr<Layer> mask_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    struct AnimationEntry {
        std::string key;
        std::shared_ptr<LayerAnimation> animation;
        bool stopped = false; // told its end already (kept because not removed on completion)
    };
    std::vector<AnimationEntry> animations_;
};

} // namespace ui
