#pragma once

#include "platform/ui/TextView.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
}

// A multi-line text view with a placeholder that shows while it is empty, and an optional
// growth of its height to fit the text (it never shrinks by itself).
class WJTextView : public ui::TextView {
public:
    explicit WJTextView(const ui::Rect& frame = ui::Rect());
    ~WJTextView() override;

    // A subview; owned by the view.
    std::shared_ptr<ui::Label> placehoderLabel() const { return placehoderLabel_.lock(); }
    const std::optional<std::string>& placehoder() const { return placehoder_; }
    void setPlacehoder(const std::optional<std::string>& placeholder);
    ui::Color placehoderColor() const { return placehoderColor_; }
    void setPlacehoderColor(ui::Color color);
    bool isAutoHeight() const { return isAutoHeight_; }
    void setIsAutoHeight(bool autoHeight);

    // Shows the placeholder while the text is empty.
    void textDidChange() override;
    void setText(std::string text) override;
    void setFont(const ui::Font& font) override;
    void layoutSubviews() override;

    std::string className() const override { return "WJTextView"; }

private:
    std::weak_ptr<ui::Label> placehoderLabel_;
    std::optional<std::string> placehoder_;
    ui::Color placehoderColor_ = ui::Color::lightGray();
    bool isAutoHeight_ = false;
};
