#pragma once

#include "platform/ui/View.h"

namespace ui {

// A spinner; it hides while stopped unless told not to.
class ActivityIndicatorView : public View {
public:
    // The platform's values: white large 0, white 1, grey 2, medium 100, large 101.
    enum class Style { WhiteLarge = 0, White = 1, Gray = 2, Medium = 100, Large = 101 };

    explicit ActivityIndicatorView(Style style = Style::White);

    Style style() const { return style_; }
    void setStyle(Style style);
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> color) { color_ = color; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size) const override;
    void describe(std::vector<std::string>& properties) const override;

private:
    Style style_;
    std::optional<Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

} // namespace ui
