#pragma once

#include "controls/JKSearchBarDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Image;
class ImageView;
} // namespace ui

// A search field of the client's own make: a text field with a search icon and a cancel
// button that shows while editing. The icon sits at the left, or, once the bar has been
// centred, in the middle of the idle field beside the centred text and at the left while
// editing. What happens goes to the delegate, whose questions are answered yes when it
// does not answer them.
class JKSearchBar : public ui::View, public ui::TextFieldDelegate {
public:
    // Built in code or by an interface file's builder: the contents are made at once.
    explicit JKSearchBar(const ui::Rect& frame);
    ~JKSearchBar() override;

    // Not owned.
    JKSearchBarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(JKSearchBarDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<JKSearchBarDelegate>& delegate) { delegate_.set(delegate); }

    // The inner field's text; none sets "".
    std::string text() const;
    void setText(const std::optional<std::string>& text);
    const std::optional<ui::Color>& textColor() const { return textColor_; }
    void setTextColor(ui::Color color);
    const std::optional<ui::Font>& textFont() const { return textFont_; }
    void setTextFont(const ui::Font& font);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    // Also places the icon again, so that a centred icon follows the new text.
    void setPlaceholder(const std::optional<std::string>& placeholder);
    const std::optional<ui::Color>& placeholderColor() const { return placeholderColor_; }
    // Shows the current placeholder in the colour; a placeholder set later has the
    // field's own colour.
    void setPlaceholderColor(ui::Color color);
    const std::shared_ptr<ui::Image>& iconImage() const { return iconImage_; }
    void setIconImage(std::shared_ptr<ui::Image> image);
    // Kept only.
    const std::shared_ptr<ui::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<ui::Image> image) { backgroundImage_ = std::move(image); }
    int64_t textBorderStyle() const { return textBorderStyle_; }
    void setTextBorderStyle(int64_t style);
    int64_t keyboardType() const { return keyboardType_; }
    void setKeyboardType(int64_t type);
    const std::shared_ptr<ui::View>& inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<ui::View> view);
    const std::shared_ptr<ui::View>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<ui::View> view);
    void setAutoCapitalizationMode(ui::AutocapitalizationType type);

    // 0 left, 1 centre.
    uint64_t iconAlign() const { return iconAlign_; }
    void setIconAlign(uint64_t align);

    // For the caller to restyle.
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::ImageView>& iconCenterView() const { return iconCenterView_; }

    // Whether the inner field gave up the keyboard.
    bool resignFirstResponder() override;
    void willMoveToSuperview(ui::View* newSuperview) override { }

    // The inner field's delegate.
    bool shouldBeginEditing(ui::TextField& field) override;
    void didBeginEditing(ui::TextField& field) override;
    bool shouldEndEditing(ui::TextField& field) override;
    void didEndEditing(ui::TextField& field) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::Range range, const std::string& replacement) override;
    bool shouldClear(ui::TextField& field) override;
    bool shouldReturn(ui::TextField& field) override;

    std::string className() const override { return "JKSearchBar"; }

private:
    void build();
    void cancelButtonClicked();
    void textFieldDidChange();
    ui::Rect fullFieldFrame() const;

    ui::DelegateRef<JKSearchBarDelegate> delegate_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::ImageView> iconCenterView_;
    std::shared_ptr<ui::Button> cancelButton_;
    uint64_t iconAlign_ = 0;
    uint64_t rememberedAlign_ = 0;
    std::optional<ui::Color> textColor_;
    std::optional<ui::Font> textFont_;
    std::optional<std::string> placeholder_;
    std::optional<ui::Color> placeholderColor_;
    std::shared_ptr<ui::Image> iconImage_;
    std::shared_ptr<ui::Image> backgroundImage_;
    int64_t textBorderStyle_ = 0;
    int64_t keyboardType_ = 0;
    std::shared_ptr<ui::View> inputView_;
    std::shared_ptr<ui::View> inputAccessoryView_;
};
