/*
 * Combines a text field, an icon and a cancel button into a search bar and passes the field's
 * events on to a delegate. Outside editing the button is hidden and the field spans the bar
 * between its margins; starting to edit narrows the field and shows the button, and ending undoes
 * both. An icon alignment of 1 centres the icon and text, any other puts them at the left.
 * rememberedAlign_ links the two: a bar remembered as centred goes left for editing and returns to
 * the centre afterwards.
 */
#include "controls/JKSearchBar.h"

#include "components/PublicUtil.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

using ui::Rect;

namespace {

constexpr const char* kIconName = "JKSearchBar_ICON";

std::shared_ptr<ui::ImageView> makeIcon()
{
    auto icon = std::make_shared<ui::ImageView>(ui::Image::named(kIconName));
    icon->setContentMode(ui::ContentMode::ScaleAspectFit);
    return icon;
}

} // namespace

JKSearchBar::JKSearchBar(const Rect& frame)
    : View(frame)
{
    build();
}

JKSearchBar::~JKSearchBar() = default;

Rect JKSearchBar::fullFieldFrame() const
{
    const Rect b = bounds();
    // Margins of 22 at the sides and a fixed height of 44, centred vertically: a bar of 375 by 56
    // gives (22, 6, 331, 44).
    return Rect(22, (b.height() - 44) / 2, b.width() - 44, 44);
}

void JKSearchBar::build()
{
    const Rect b = bounds();

    cancelButton_ = std::make_shared<ui::Button>(Rect(b.width() - 60, (b.height() - 30) / 2, 60, 30));
    cancelButton_->titleLabel().setFont(ui::Font::systemFont(14));
    cancelButton_->setTitle(PublicUtil::multiLanguageString("alert.button.cancel"));
    cancelButton_->setTitleColor(ui::Color::black());
    cancelButton_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin);
    cancelButton_->setHidden(true);
    // The button and the field belong to the bar, so they never outlive the pointer.
    cancelButton_->addTarget(this, &JKSearchBar::cancelButtonClicked, ui::ControlEvent::TouchUpInside);
    addSubview(cancelButton_);

    textField_ = std::make_shared<ui::TextField>(fullFieldFrame());
    textField_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    textField_->setBorderStyle(ui::TextBorderStyle::None);
    textField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    textField_->setReturnKeyType(ui::ReturnKeyType::Search);
    textField_->setEnablesReturnKeyAutomatically(true);
    textField_->setFont(ui::Font::systemFont(14));
    textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField_->layer().setCornerRadius(3);
    textField_->setClipsToBounds(true);
    textField_->layer().setBorderWidth(0.5);
    textField_->layer().setBorderColor(ui::Color::white(0.783));
    textField_->setBackgroundColor(ui::Color::rgb255(244, 244, 244));
    textField_->setDelegate(static_cast<ui::TextFieldDelegate*>(this));
    textField_->addTarget(this, &JKSearchBar::textFieldDidChange, ui::ControlEvent::EditingChanged);
    addSubview(textField_);

    setBackgroundColor(ui::Color::rgba(0.733, 0.732, 0.756, 1));
}

std::string JKSearchBar::text() const
{
    return textField_->text();
}

void JKSearchBar::setText(const std::optional<std::string>& text)
{
    textField_->setText(text.value_or(""));
}

void JKSearchBar::setTextColor(ui::Color color)
{
    textColor_ = color;
    textField_->setTextColor(color);
}

void JKSearchBar::setTextFont(const ui::Font& font)
{
    textFont_ = font;
    textField_->setFont(font);
}

void JKSearchBar::setPlaceholder(const std::optional<std::string>& placeholder)
{
    placeholder_ = placeholder;
    textField_->setPlaceholder(placeholder.value_or(""));
    // The centred icon stands beside the text, so a placeholder of another width means placing it
    // again.
    setIconAlign(iconAlign_);
}

void JKSearchBar::setPlaceholderColor(ui::Color color)
{
    placeholderColor_ = color;
    // The color is applied as an attribute of the placeholder text. Without a text it is only
    // stored, so the placeholder has to be set first.
    if (!placeholder_ || placeholder_->empty())
        return;
    ui::StringAttributes attributes;
    attributes.foregroundColor = color;
    textField_->setAttributedPlaceholder(ui::AttributedString(*placeholder_, attributes));
}

void JKSearchBar::setIconImage(std::shared_ptr<ui::Image> image)
{
    iconImage_ = std::move(image);
    // Only an icon standing in the left view takes the image. With no left view, or one of another
    // type, the cast gives null and the image is just stored.
    if (auto* left = dynamic_cast<ui::ImageView*>(textField_->leftView().get()))
        left->setImage(iconImage_);
}

void JKSearchBar::setTextBorderStyle(int64_t style)
{
    textBorderStyle_ = style;
    // The number is cast unchecked, so it has to be a value of ui::TextBorderStyle.
    textField_->setBorderStyle(static_cast<ui::TextBorderStyle>(style));
}

void JKSearchBar::setKeyboardType(int64_t type)
{
    keyboardType_ = type;
    textField_->setKeyboardType(static_cast<ui::KeyboardType>(type));
}

void JKSearchBar::setInputView(std::shared_ptr<ui::View> view)
{
    // Copied before the move below, which gives the parameter away.
    inputView_ = view;
    textField_->setInputView(std::move(view));
}

void JKSearchBar::setInputAccessoryView(std::shared_ptr<ui::View> view)
{
    inputAccessoryView_ = view;
    textField_->setInputAccessoryView(std::move(view));
}

void JKSearchBar::setAutoCapitalizationMode(ui::AutocapitalizationType type)
{
    textField_->setAutocapitalizationType(type);
}

void JKSearchBar::setIconAlign(uint64_t align)
{
    // A non-zero align, once remembered, is not replaced. The switches to 0 and back to 1 around
    // editing therefore leave a remembered 1 in place.
    if (rememberedAlign_ == 0)
        rememberedAlign_ = align;
    iconAlign_ = align;

    if (align == 1) {
        // The full width has to be back before the centre is computed, as the field is still
        // narrow when editing ends.
        textField_->setFrame(fullFieldFrame());
        textField_->setTextAlignment(ui::TextAlignment::Center);
        std::string measured = textField_->text();
        if (measured.empty())
            measured = placeholder_.value_or("");
        const double w = ui::TextMeasurer::current()->width(measured, textField_->font());
        // The icon goes 25 points left of where the centred text starts. A field 331 wide with a
        // text of 60 gives 165.5 - 30 - 25 = 110.5. A text of 290 gives -4.5, which leaves no
        // room, so the centred icon is hidden and the left view is used.
        const double x = textField_->frame().width() / 2 - w / 2 - 25;
        if (!iconCenterView_) {
            iconCenterView_ = std::make_shared<ui::ImageView>(ui::Image::named(kIconName));
            iconCenterView_->setContentMode(ui::ContentMode::ScaleAspectFit);
            textField_->addSubview(iconCenterView_);
        }
        if (x > 0) {
            iconCenterView_->setHidden(false);
            const ui::Size own = iconCenterView_->frame().size;
            iconCenterView_->setFrame(Rect(x, 0, own.width, own.height));
            // Without this an icon left over from the left arrangement would show next to the
            // centred one.
            textField_->setLeftView(nullptr);
        } else {
            iconCenterView_->setHidden(true);
            textField_->setLeftView(iconView_);
        }
        return;
    }

    // The centred icon stays a subview of the field for later use, so it is hidden and not
    // removed.
    if (iconCenterView_)
        iconCenterView_->setHidden(true);
    ui::View::animate(1.0, [this] {
        textField_->setTextAlignment(ui::TextAlignment::Left);
        iconView_ = makeIcon();
        textField_->setLeftView(iconView_);
        textField_->setLeftViewMode(ui::TextFieldViewMode::Always);
    });
}

bool JKSearchBar::resignFirstResponder()
{
    View::resignFirstResponder();
    return textField_->resignFirstResponder();
}

bool JKSearchBar::shouldBeginEditing(ui::TextField&)
{
    if (rememberedAlign_ == 1)
        setIconAlign(0);
    ui::View::animate(0.1, [this] {
        cancelButton_->setHidden(false);
        Rect f = textField_->frame();
        // In a bar 375 wide the button starts at 315, so the field becomes 293 wide and, from x
        // 22, ends exactly at the button.
        textField_->setFrame(Rect(f.x(), f.y(), cancelButton_->frame().x() - 22, f.height()));
    });
    if (auto d = delegate_.lock())
        return d->searchBarShouldBeginEditing(*this);
    return true;
}

void JKSearchBar::didBeginEditing(ui::TextField&)
{
    if (auto d = delegate_.lock())
        d->searchBarTextDidBeginEditing(*this);
}

bool JKSearchBar::shouldEndEditing(ui::TextField&)
{
    if (auto d = delegate_.lock())
        return d->searchBarShouldEndEditing(*this);
    return true;
}

void JKSearchBar::didEndEditing(ui::TextField&)
{
    if (rememberedAlign_ == 1)
        setIconAlign(1);
    ui::View::animate(0.1, [this] {
        cancelButton_->setHidden(true);
        Rect f = textField_->frame();
        // Needed for a left-aligned bar too, whose field setIconAlign() has not widened.
        textField_->setFrame(Rect(f.x(), f.y(), bounds().width() - 44, f.height()));
    });
    if (auto d = delegate_.lock())
        d->searchBarTextDidEndEditing(*this);
}

bool JKSearchBar::shouldChangeCharactersInRange(ui::TextField&, ui::Range range, const std::string& replacement)
{
    if (auto d = delegate_.lock())
        return d->searchBarShouldChangeTextInRange(*this, range, replacement);
    return true;
}

void JKSearchBar::textFieldDidChange()
{
    if (auto d = delegate_.lock())
        d->searchBarTextDidChange(*this, textField_->text());
}

bool JKSearchBar::shouldClear(ui::TextField&)
{
    // The field still holds its old text while it asks, so the empty string is passed instead of
    // text().
    if (auto d = delegate_.lock())
        d->searchBarTextDidChange(*this, "");
    return true;
}

bool JKSearchBar::shouldReturn(ui::TextField&)
{
    // Holds the bar until the method returns, as a delegate may drop the last owner during these
    // calls. If no shared pointer owns the bar, lock() gives null and nothing is held.
    auto keep = weak_from_this().lock();
    textField_->resignFirstResponder();
    if (auto d = delegate_.lock())
        d->searchBarSearchButtonClicked(*this);
    return true;
}

void JKSearchBar::cancelButtonClicked()
{
    auto keep = weak_from_this().lock();
    // Emptied before editing ends, so that a centred icon is then placed by the placeholder's
    // width and not by the cancelled text.
    textField_->setText("");
    textField_->resignFirstResponder();
    if (auto d = delegate_.lock())
        d->searchBarCancelButtonClicked(*this);
}
