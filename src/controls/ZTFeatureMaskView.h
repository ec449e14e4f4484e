#pragma once

#include "controls/ZTTransparencyArea.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class GraphicsContext;
class Image;
class TapGestureRecognizer;
} // namespace ui

// A closed rounded rectangle: four quarter arcs of radius r joined by lines, starting at
// (minX + r, minY); with r = 0 the plain rectangle.
ui::BezierPath ZTCreateRoundedRectPath(const ui::Rect& rect, double radius);

// A first-use guide: a dimming layer over a view that leaves rounded holes over the
// controls it introduces, with pictures and an optional close button. A tap on the layer
// (or on the close button, once there is one) closes it. With a one-time key it shows only
// until the user has closed it once.
//
// Rectangles given to it are in the masked view's coordinates; they are moved into the
// layer's by the edge insets as they stand when the rectangle is added.
class ZTFeatureMaskView : public ui::View {
public:
    using Closed = std::function<void()>;

    explicit ZTFeatureMaskView(std::optional<std::string> oneTimeKey = std::nullopt);
    ~ZTFeatureMaskView() override;

    ui::Color maskColor() const { return maskColor_; }
    void setMaskColor(ui::Color color) { maskColor_ = color; }
    double maskAlpha() const { return maskAlpha_; }
    void setMaskAlpha(double alpha) { maskAlpha_ = alpha; }
    ui::EdgeInsets edgeInsetsInMaskedView() const { return insets_; }
    void setEdgeInsetsInMaskedView(ui::EdgeInsets insets) { insets_ = insets; }
    void setEdgesInMaskedView(ui::EdgeInsets insets) { insets_ = insets; }
    const std::optional<std::string>& oneTimeKey() const { return oneTimeKey_; }
    void setOneTimeKey(std::optional<std::string> key) { oneTimeKey_ = std::move(key); }
    const std::vector<std::shared_ptr<ZTTransparencyArea>>& transparencies() const { return transparencies_; }
    void setTransparencies(std::vector<std::shared_ptr<ZTTransparencyArea>> areas)
    {
        transparencies_ = std::move(areas);
    }
    // Not owned: the masked view holds the guide while it is shown, so a strong reference
    // back would keep both alive for good.
    std::shared_ptr<ui::View> maskedView() const { return maskedView_.lock(); }
    void setMaskedView(const std::shared_ptr<ui::View>& view) { maskedView_ = view; }
    const std::shared_ptr<ui::TapGestureRecognizer>& closeGuesture() const { return closeGuesture_; }
    const Closed& featureDidClosed() const { return featureDidClosed_; }
    void setFeatureDidClosed(Closed block) { featureDidClosed_ = std::move(block); }

    // Holes.
    void addTransparencyRect(const ui::Rect& rect);
    void addTransparencyRect(const ui::Rect& rect, double radius);
    void addTransparencyInReferenceView(const ui::View& view);
    void addTransparencyInReferenceView(const ui::View& view, double radius);
    // The reference view's frame grown by w on every side.
    void addTransparencyInReferenceViewWider(const ui::View& view, double wider);
    void addTransparencyInReferenceViewWider(const ui::View& view, double wider, double radius);
    // A rectangle in the reference view's own coordinates.
    void addTransparencyInReferenceView(const ui::View& view, const ui::Rect& innerRect);
    void addTransparencyInReferenceView(const ui::View& view, double radius, const ui::Rect& innerRect);

    // Pictures, each an image view of the picture's own size placed by the reference view:
    // centred on it, outside one of its corners by the spacings, or inside its top-left
    // corner.
    void addImage(const std::shared_ptr<ui::Image>& image, const ui::Rect& rect);
    void addImage(const std::shared_ptr<ui::Image>& image, const ui::View& referenceView);
    void addImageReferenceViewWithOuterSpacingLeftSpacingTop(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double top);
    void addImageReferenceViewWithOuterSpacingLeftSpacingBottom(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double bottom);
    void addImageReferenceViewWithOuterSpacingRightSpacingTop(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double right, double top);
    void addImageReferenceViewWithOuterSpacingRightSpacingBottom(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double right, double bottom);
    void addImageReferenceViewWithInnerSpacingLeftSpacingTop(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double top);

    // The close button, one point narrower than the rectangle; from then on only it closes
    // the guide.
    void addCloseButtonWithImage(const std::shared_ptr<ui::Image>& image, const ui::Rect& rect);
    void addCloseButtonWithImage(const std::shared_ptr<ui::Image>& image, const ui::View& referenceView);
    void addCloseButtonWithImageReferenceViewWithOuterSpacingLeftSpacingTop(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double top);
    void addCloseButtonWithImageReferenceViewWithOuterSpacingLeftSpacingBottom(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double bottom);
    void addCloseButtonWithImageReferenceViewWithOuterSpacingRightSpacingTop(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double right, double top);
    void addCloseButtonWithImageReferenceViewWithOuterSpacingRightSpacingBottom(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double right, double bottom);
    void addCloseButtonWithImageReferenceViewWithInnerSpacingLeftSpacingTop(
        const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double top);

    // Lays the guide over the masked view (replacing any guide there) unless its one-time
    // key has a value already.
    void show();
    bool canShow() const;
    // Stores "showing" under the one-time key and writes the store at once.
    void markShowed();
    void removeShowing();
    static void clearAllInMaskedView(ui::View& view);

    void clickMaskView();
    void clickCloseButton(ui::Button* button);

    // The dimming with its holes cut out (even-odd: where holes overlap it is dimmed again).
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

    std::string className() const override { return "ZTFeatureMaskView"; }

private:
    enum class Corner { OuterLeftTop, OuterLeftBottom, OuterRightTop, OuterRightBottom, InnerLeftTop };
    // A rectangle of the masked view's coordinates in the layer's.
    ui::Rect toLayer(const ui::Rect& rect) const;
    // The reference view's frame in the masked view's coordinates.
    ui::Rect referenceFrame(const ui::View& view) const;
    ui::Rect placed(ui::Size size, const ui::View& referenceView, Corner corner, double a, double b) const;
    ui::Rect centred(ui::Size size, const ui::View& referenceView) const;
    static ui::Size imageSize(const std::shared_ptr<ui::Image>& image);

    ui::Color maskColor_ = ui::Color::black();
    double maskAlpha_ = 0.7;
    ui::EdgeInsets insets_;
    std::optional<std::string> oneTimeKey_;
    std::vector<std::shared_ptr<ZTTransparencyArea>> transparencies_;
    std::weak_ptr<ui::View> maskedView_;
    std::shared_ptr<ui::TapGestureRecognizer> closeGuesture_;
    Closed featureDidClosed_;
};
