/*
 * Holds a progress fraction and two optional tints as plain state behind getters and setters, for
 * a bar two points high.
 */
#pragma once

#include "platform/ui/View.h"

namespace ui {

// A bar that fills from the left with the progress, 0 to 1.
class ProgressView : public View {
public:
    ProgressView();
    explicit ProgressView(const Rect& frame);

    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);
    std::optional<Color> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> c) { progressTint_ = c; }
    std::optional<Color> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> c) { trackTint_ = c; }

    // The proposed size is ignored: the bar keeps its present width and asks for a height of 2.
    Size sizeThatFits(Size size) const override { return {bounds().width(), 2}; }
    void describe(std::vector<std::string>& properties) const override;

private:
    double progress_ = 0;
    // Empty until a colour is set.
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
};

} // namespace ui
