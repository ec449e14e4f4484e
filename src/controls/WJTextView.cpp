/*
 * Keeps a label inside the text view in step with its text, font and size. Both typing, through
 * the change notification, and setText end in textDidChange, which hides or shows the label.
 * Changes to font, placeholder or auto height only request a layout, and layoutSubviews then
 * measures again.
 */
#include "controls/WJTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasurer.h"

#include <limits>

using ui::Rect;

namespace {

double textHeightIn(const std::string& text, const ui::Font& font, double width)
{
    return ui::TextMeasurer::current()->measure(text, font, { width, std::numeric_limits<double>::max() }).height;
}

} // namespace

WJTextView::WJTextView(const Rect& frame)
    : TextView(frame)
{
    // The superview owns the label and the member only watches it. The member must be set before
    // the colour and font calls below, since both reach the label through it.
    auto label = std::make_shared<ui::Label>();
    label->setNumberOfLines(0);
    addSubview(label);
    placehoderLabel_ = label;
    setPlacehoderColor(ui::Color::lightGray());
    setFont(ui::Font::systemFont(14));
    // Removed in the destructor, so the handler never outlives the view.
    foundation::NotificationCenter::defaultCenter().addObserver(
        textDidChangeNotification, static_cast<const ui::View*>(this),
        [this](const foundation::Notification&) { textDidChange(); }, this);
}

WJTextView::~WJTextView()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void WJTextView::textDidChange()
{
    if (auto label = placehoderLabel_.lock())
        label->setHidden(!text().empty());
}

void WJTextView::setText(std::string text)
{
    TextView::setText(std::move(text));
    textDidChange();
}

void WJTextView::setFont(const ui::Font& font)
{
    TextView::setFont(font);
    if (auto label = placehoderLabel_.lock())
        label->setFont(font);
    setNeedsLayout();
}

void WJTextView::setPlacehoder(const std::optional<std::string>& placeholder)
{
    placehoder_ = placeholder;
    if (auto label = placehoderLabel_.lock())
        label->setText(placeholder.value_or(""));
    setNeedsLayout();
}

void WJTextView::setPlacehoderColor(ui::Color color)
{
    placehoderColor_ = color;
    if (auto label = placehoderLabel_.lock())
        label->setTextColor(color);
}

void WJTextView::setIsAutoHeight(bool autoHeight)
{
    isAutoHeight_ = autoHeight;
    setNeedsLayout();
}

void WJTextView::layoutSubviews()
{
    TextView::layoutSubviews();
    const Rect f = frame();
    const double w = f.width() - 10;
    if (auto label = placehoderLabel_.lock())
        label->setFrame(Rect(5, 8, w, textHeightIn(placehoder_.value_or(""), label->font(), w)));
    // Growth leaves 20 points beyond the measured text: with text 50 high, a frame of 60 becomes
    // 70. The next pass finds 70 is not below 70, so the resizing settles.
    const double t = textHeightIn(text(), font(), w);
    if (isAutoHeight_ && f.height() < t + 20)
        setFrame(Rect(f.x(), f.y(), f.width(), t + 20));
}
