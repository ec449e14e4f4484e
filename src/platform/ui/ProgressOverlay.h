#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class ActivityIndicatorView;
class Label;
class ProgressOverlay;
class ProgressView;

enum class ProgressOverlayMode { Indeterminate, Determinate, CustomView, Text };

class ProgressOverlayDelegate {
public:
    virtual ~ProgressOverlayDelegate() = default;
    virtual void overlayWasHidden(ProgressOverlay& overlay) {}
};

// The progress overlay: a layer over a view that takes its touches and shows, in a
// rounded box, a spinner, a progress bar or a view of the caller's above a label and a
// details label (or the texts alone). The box is as small as its content plus the margin
// allows, at least the minimum size, centred on the view and moved by the offsets. It
// hides at once or after a delay; an animated hide fades out and finishes after 0.3 s
// on the clock, when it leaves its view (if so asked) and tells its delegate.
class ProgressOverlay : public View {
public:
    static constexpr double fadeDuration = 0.3;
    static constexpr double padding = 4;

    explicit ProgressOverlay(const Rect& frame);
    ~ProgressOverlay() override;

    // A new overlay over the view's bounds, added to it and shown.
    static std::shared_ptr<ProgressOverlay> showAddedTo(View& view, bool animated);
    // The last overlay added to the view, hidden; false when the view has none.
    static bool hideFor(View& view, bool animated);
    static ProgressOverlay* overlayFor(View& view);

    ProgressOverlayMode mode() const { return mode_; }
    void setMode(ProgressOverlayMode mode);
    std::string labelText() const;
    void setLabelText(const std::string& text);
    std::string detailsLabelText() const;
    void setDetailsLabelText(const std::string& text);
    const Font& labelFont() const;
    void setLabelFont(const Font& font);
    const Font& detailsLabelFont() const;
    void setDetailsLabelFont(const Font& font);
    void setLabelColor(Color color);
    void setDetailsLabelColor(Color color);
    // The box colour; black at 80 % by default.
    Color color() const { return color_; }
    void setColor(Color color);
    Size minSize() const { return minSize_; }
    void setMinSize(Size size);
    double xOffset() const { return xOffset_; }
    void setXOffset(double offset);
    double yOffset() const { return yOffset_; }
    void setYOffset(double offset);
    double margin() const { return margin_; }
    void setMargin(double margin);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    bool isSquare() const { return square_; }
    void setSquare(bool square);
    bool dimsBackground() const { return dimBackground_; }
    void setDimBackground(bool dim);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    double progress() const { return progress_; }
    void setProgress(double progress);
    bool removesFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }

    ProgressOverlayDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ProgressOverlayDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<ProgressOverlayDelegate>& delegate) { delegate_.set(delegate); }
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

    void show(bool animated);
    void hide(bool animated);
    // A later show or hide replaces a pending delayed hide.
    void hide(bool animated, double afterDelay);
    // Between show and hide.
    bool isShowing() const { return showing_; }

    // The rounded box and its labels, for tests.
    View& bezel() const { return *bezel_; }
    Label& label() const { return *label_; }
    Label& detailsLabel() const { return *details_; }
    Rect bezelFrame() const;

    void layoutSubviews() override;
    void describe(std::vector<std::string>& properties) const override;

private:
    void updateIndicator();
    void finishHide();
    void cancelDelayedHide();

    ProgressOverlayMode mode_ = ProgressOverlayMode::Indeterminate;
    std::shared_ptr<View> bezel_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
    std::shared_ptr<View> indicator_;
    std::shared_ptr<View> customView_;
    Color color_ = Color::white(0, 0.8);
    Size minSize_;
    double xOffset_ = 0;
    double yOffset_ = 0;
    double margin_ = 20;
    double cornerRadius_ = 10;
    bool square_ = false;
    bool dimBackground_ = false;
    double progress_ = 0;
    bool removeOnHide_ = false;
    bool showing_ = false;
    uint64_t hideTimer_ = 0;
    uint64_t generation_ = 0;
    DelegateRef<ProgressOverlayDelegate> delegate_;
    std::function<void()> completion_;
};

} // namespace ui
