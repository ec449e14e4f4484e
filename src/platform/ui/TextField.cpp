/*
 * Runs a one-line text field on top of an editor that holds the text, the selection and the marked
 * range. User edits through userReplace and clearByUser ask the delegate first and finish in
 * textDidChange, which redraws and tells the listeners; setters called by the program do not
 * announce a change. A change of first responder leads to startEditing or finishEditing, which
 * switch editing_, and that flag steers the overlays, the caret and the way the text is drawn.
 * Layout and drawing share the rectangle methods, which keep the text clear of the side views and
 * the clear button.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TextDrawing.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kClearSide = 19;
// The strip at the right that the text leaves free for the clear button.
constexpr double kClearArea = 28;

Color placeholderGrey()
{
    return Color::rgb255(199, 199, 205);
}

double paddingFor(TextBorderStyle style)
{
    switch (style) {
    case TextBorderStyle::RoundedRect:
        return 7;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
        return 3;
    case TextBorderStyle::None:
        break;
    }
    return 0;
}

const char* borderName(TextBorderStyle style)
{
    switch (style) {
    case TextBorderStyle::Line:
        return "line";
    case TextBorderStyle::Bezel:
        return "bezel";
    case TextBorderStyle::RoundedRect:
        return "roundedRect";
    case TextBorderStyle::None:
        break;
    }
    return "none";
}

// The grey circle with a cross that empties the field.
class ClearButton : public Button {
public:
    void drawRect(GraphicsContext& context, const Rect& rect) override
    {
        Rect r = bounds();
        double side = std::min(r.width(), r.height());
        Rect circle(r.midX() - side / 2, r.midY() - side / 2, side, side);
        context.setFillColor(Color::rgb255(142, 142, 147, isHighlighted() ? 0.6 : 1));
        context.fillEllipseInRect(circle);
        context.setStrokeColor(Color::whiteColor());
        context.setLineWidth(1.5);
        // The cross scales with the circle: at a side of 19 its arms reach 3.42 points from the
        // centre each way.
        double d = side * 0.18;
        context.strokeLineSegments({ { circle.midX() - d, circle.midY() - d }, { circle.midX() + d, circle.midY() + d },
            { circle.midX() + d, circle.midY() - d }, { circle.midX() - d, circle.midY() + d } });
    }
    std::string className() const override { return "TextFieldClearButton"; }
};

} // namespace

TextField::TextField()
    : TextField(Rect())
{
}

TextField::TextField(const Rect& frame)
    : Control(frame)
{
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

TextField::~TextField()
{
    // A field that goes while editing takes the keyboard down with it.
    if (editing_)
        Keyboard::shared().inputDidEndEditing(*this);
}

void TextField::setText(std::string text)
{
    // No action or notification is sent for a text set by the program. The overlays are updated
    // because the clear button shows only when there is text.
    editor_.setText(std::move(text));
    setNeedsDisplay();
    updateOverlays();
}

AttributedString TextField::attributedText() const
{
    StringAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_;
    return AttributedString(editor_.text(), a);
}

void TextField::setPlaceholder(std::string placeholder)
{
    placeholder_ = AttributedString(std::move(placeholder));
    setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(AttributedString placeholder)
{
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(const Font& font)
{
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(Color color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    borderStyle_ = style;
    // A colour already set is left alone, and the white stays if the style changes again later.
    if (style == TextBorderStyle::RoundedRect && !backgroundColor())
        setBackgroundColor(Color::whiteColor());
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setBackground(std::shared_ptr<Image> image)
{
    background_ = std::move(image);
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    // The old view is taken out only if it still belongs to this field, as it may have been moved
    // elsewhere. Setting the same view again leaves it in place.
    if (leftView_ && leftView_ != view && leftView_->superview() == this)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    updateOverlays();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    leftViewMode_ = mode;
    updateOverlays();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    if (rightView_ && rightView_ != view && rightView_->superview() == this)
        rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    updateOverlays();
}

void TextField::setRightViewMode(TextFieldViewMode mode)
{
    rightViewMode_ = mode;
    updateOverlays();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    clearButtonMode_ = mode;
    updateOverlays();
}

Button* TextField::clearButton() const
{
    return clearButton_ && !clearButton_->isHidden() && clearButton_->superview() == this ? clearButton_.get()
                                                                                          : nullptr;
}

void TextField::setSecureTextEntry(bool secure)
{
    traits_.secureTextEntry = secure;
    setNeedsDisplay();
}

bool TextField::shows(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return editing_;
    case TextFieldViewMode::UnlessEditing:
        return !editing_;
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

// Brings the side views and the clear button into line with their modes, the editing state, the
// text and the bounds. It can run repeatedly, since a view that is already a child is not added
// again.
void TextField::updateOverlays()
{
    Rect b = bounds();
    if (leftView_) {
        if (leftView_->superview() != this)
            addSubview(leftView_);
        leftView_->setHidden(!shows(leftViewMode_));
        // A hidden view gets no new frame. Its rectangle would be empty, and the view's own frame
        // is where its size is read from when it shows again.
        if (!leftView_->isHidden())
            leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        if (rightView_->superview() != this)
            addSubview(rightView_);
        rightView_->setHidden(!shows(rightViewMode_));
        if (!rightView_->isHidden())
            rightView_->setFrame(rightViewRectForBounds(b));
    }
    // The button is made the first time it is needed and from then on only shown or hidden.
    bool clear = shows(clearButtonMode_) && !editor_.text().empty();
    if (clear && !clearButton_) {
        clearButton_ = std::make_shared<ClearButton>();
        clearButton_->setAccessibilityLabel("Clear text");
        // The button belongs to the field, so it never outlives it in use.
        clearButton_->addTarget(this, &TextField::clearByUser, ControlEvent::TouchUpInside);
    }
    if (clearButton_) {
        if (clear && clearButton_->superview() != this)
            addSubview(clearButton_);
        clearButton_->setHidden(!clear);
        if (clear)
            clearButton_->setFrame(clearButtonRectForBounds(b));
    }
}

Rect TextField::leftViewRectForBounds(const Rect& bounds) const
{
    if (!leftView_ || !shows(leftViewMode_))
        return Rect();
    // The view keeps its own size; only its position comes from the field.
    Size s = leftView_->frame().size;
    return Rect(bounds.x(), bounds.y() + (bounds.height() - s.height) / 2, s.width, s.height);
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const
{
    if (!rightView_ || !shows(rightViewMode_))
        return Rect();
    Size s = rightView_->frame().size;
    return Rect(bounds.maxX() - s.width, bounds.y() + (bounds.height() - s.height) / 2, s.width, s.height);
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const
{
    Rect right = rightViewRectForBounds(bounds);
    // A visible right view pushes the clear button to its left.
    double rightEdge = right.isEmpty() ? bounds.maxX() : right.minX();
    // Centres the button in its strip: with the right edge at 200 it runs from 176.5 to 195.5,
    // which leaves 4.5 points on either side.
    return Rect(rightEdge - (kClearArea + kClearSide) / 2, bounds.y() + (bounds.height() - kClearSide) / 2, kClearSide,
        kClearSide);
}

Rect TextField::textRectForBounds(const Rect& bounds) const
{
    double pad = paddingFor(borderStyle_);
    Rect left = leftViewRectForBounds(bounds);
    Rect right = rightViewRectForBounds(bounds);
    // Beside a left view the padding is halved: with a padding of 7 and a view ending at 20, the
    // text starts at 23.5.
    double x0 = left.isEmpty() ? bounds.x() + pad : left.maxX() + (pad > 0 ? pad / 2 : 0);
    double x1 = right.isEmpty() ? bounds.maxX() - pad : right.minX();
    // In a rounded field 200 wide with no side views, the clear button moves the end of the text
    // from 193 to 172. With a right view 30 wide the end is 170 - 28 = 142.
    if (shows(clearButtonMode_) && !editor_.text().empty())
        x1 = std::min(x1, (right.isEmpty() ? bounds.maxX() : right.minX()) - kClearArea);
    // A field too narrow for its side views gets an empty text area and not a negative width.
    return Rect(x0, bounds.y(), std::max(0.0, x1 - x0), bounds.height());
}

std::string TextField::displayedText() const
{
    if (!traits_.secureTextEntry)
        return editor_.text();
    std::string out;
    // Bullets are counted by decoded character and not by byte, so a two-byte é shows one.
    size_t n = decodeUtf8(editor_.text()).size();
    for (size_t i = 0; i < n; ++i)
        out += "\u2022";
    return out;
}

Font TextField::displayFont() const
{
    if (!adjustsFontSize_ || editor_.text().empty())
        return font_;
    double available = textRectForBounds(bounds()).width();
    double natural = TextMeasurer::current()->width(displayedText(), font_);
    // Text that fits keeps its font, and the second test also keeps a zero width out of the
    // division below.
    if (natural <= available || natural <= 0)
        return font_;
    // The font shrinks in proportion: 17 points for a text 200 wide in a space of 170 gives 14.45.
    // In a space of 100 it would be 8.5, so the smallest size is used. Without a minimum set, that
    // is 14, or the font's own size if smaller.
    double smallest = minimumFontSize_ > 0 ? minimumFontSize_ : std::min(font_.pointSize(), 14.0);
    return font_.withSize(std::max(smallest, font_.pointSize() * available / natural));
}

bool TextField::canBecomeFirstResponder() const
{
    return isEnabled() && window() != nullptr;
}

bool TextField::becomeFirstResponder()
{
    assertMainThread();
    // A field that is already first responder succeeds without asking the delegate again.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = delegate_.lock(); d && !d->shouldBeginEditing(*this))
        return false;
    // Delegates and listeners run during the change and may let go of the field.
    auto keep = sharedFromThis();
    // The two hand-over calls must stay paired around the base call, whatever it returns; leaving
    // between them would keep the keyboard in the middle of a hand-over.
    Keyboard::shared().beginHandOver();
    bool ok = Control::becomeFirstResponder();
    Keyboard::shared().endHandOver();
    return ok;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    // A refusal leaves the field first responder and still editing.
    if (auto d = delegate_.lock(); d && !d->shouldEndEditing(*this))
        return false;
    return Control::resignFirstResponder();
}

// Editing follows the responder state itself, so it starts and ends here even when the change was
// not asked for through this field's own methods.
void TextField::firstResponderDidChange(bool isFirst)
{
    if (isFirst)
        startEditing();
    else
        finishEditing();
}

void TextField::startEditing()
{
    auto keep = sharedFromThis();
    // Set before the overlays are updated and anyone is told, since both the view modes and the
    // listeners go by it.
    editing_ = true;
    // This clearing goes straight to the editor: shouldClear is not asked and EditingChanged is
    // not sent.
    if (clearsOnBeginEditing_ && !editor_.text().empty())
        editor_.setText("");
    // Editing starts with the caret after the last character and nothing selected.
    editor_.setSelection({ editor_.length(), 0 });
    updateOverlays();
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->didBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    foundation::NotificationCenter::defaultCenter().post(textDidBeginEditingNotification, static_cast<View*>(this));
    // The delegate, an action or an observer may have ended the editing by now, and then the
    // keyboard must not be told that it began.
    if (editing_ && isFirstResponder())
        Keyboard::shared().inputDidBeginEditing(*this, *this);
}

void TextField::finishEditing()
{
    // The end is announced once, even if this is reached again.
    if (!editing_)
        return;
    auto keep = sharedFromThis();
    // The marking is dropped and the flag cleared before the delegate hears of the end, so it
    // finds the field already settled.
    editor_.unmark();
    editing_ = false;
    updateOverlays();
    setNeedsDisplay();
    if (auto d = delegate_.lock())
        d->didEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
    foundation::NotificationCenter::defaultCenter().post(textDidEndEditingNotification, static_cast<View*>(this));
    // The keyboard is told last, after the delegate, the actions and the observers.
    Keyboard::shared().inputDidEndEditing(*this);
}

void TextField::textDidChange()
{
    setNeedsDisplay();
    updateOverlays();
    sendActions(ControlEvent::EditingChanged);
    foundation::NotificationCenter::defaultCenter().post(textDidChangeNotification, static_cast<View*>(this));
}

bool TextField::userReplace(Range range, const std::string& text)
{
    // The range is clamped before the delegate is asked, so it judges the very range that will be
    // replaced.
    Range r = editor_.clamp(range);
    if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, r, text))
        return false;
    editor_.replace(r, text);
    textDidChange();
    return true;
}

void TextField::insertText(const std::string& text)
{
    // Text that arrives while the field is not editing is dropped.
    if (!editing_)
        return;
    auto keep = sharedFromThis();
    if (text == "\n") {
        // With marked text, return only accepts it; the delegate is not asked and editing goes on.
        bool hadMarked = editor_.markedRange().has_value();
        if (hadMarked) {
            unmarkText();
            return;
        }
        bool answer = true;
        if (auto d = delegate_.lock())
            answer = d->shouldReturn(*this);
        // Return ends editing only when the delegate agrees, or there is none, and something
        // listens for EditingDidEndOnExit. Otherwise the field stays as it is, and the newline
        // never enters the text.
        if (answer && hasActions(ControlEvent::EditingDidEndOnExit)) {
            sendActions(ControlEvent::EditingDidEndOnExit);
            resignFirstResponder();
        }
        return;
    }
    // One line: line breaks in pasted text become spaces.
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    // A carriage return followed by a newline becomes two spaces.
    std::replace(line.begin(), line.end(), '\r', ' ');
    replaceMarkedOrSelection(line);
}

void TextField::clearByUser()
{
    auto keep = sharedFromThis();
    if (auto d = delegate_.lock(); d && !d->shouldClear(*this))
        return;
    if (!editing_)
        becomeFirstResponder();
    // Starting to edit may already have emptied the text, when the field clears on begin; no
    // further change is announced then.
    if (editor_.text().empty())
        return;
    editor_.setText("");
    textDidChange();
}

void TextField::setSelectedTextRange(std::optional<TextRange> range)
{
    // Passing none leaves the selection where it was.
    if (range)
        editor_.setSelection(range->range());
    setNeedsDisplay();
}

void TextField::replaceRange(TextRange range, const std::string& text)
{
    // Unlike userReplace, this neither asks the delegate nor announces a change.
    editor_.replace(range.range(), text);
    setNeedsDisplay();
    updateOverlays();
}

void TextField::endTracking(const Touch* touch, const Event* event)
{
    // Editing starts when the finger lifts inside the field, not when it lands.
    if (touch && isTouchInside() && isEnabled() && !editing_)
        becomeFirstResponder();
}

void TextField::layoutSubviews()
{
    updateOverlays();
}

// The size offered is not used: the field answers with its natural size.
Size TextField::sizeThatFits(Size size) const
{
    auto measurer = TextMeasurer::current();
    const TextMeasurer& m = *measurer;
    // An empty field is as wide as its placeholder. Otherwise the displayed text is measured, so a
    // secure field is sized by its bullets.
    const std::string& shown = editor_.text().empty() ? placeholder_.string() : editor_.text();
    double w = m.width(editor_.text().empty() ? shown : displayedText(), font_) + 2 * paddingFor(borderStyle_);
    // A line height of 20.4 in a rounded border gives 21 + 10 = 31; a taller side view raises it
    // further.
    double h = std::ceil(m.lineHeight(font_)) + (borderStyle_ == TextBorderStyle::RoundedRect ? 10 : 4);
    if (leftView_ && shows(leftViewMode_)) {
        w += leftView_->frame().width();
        h = std::max(h, leftView_->frame().height());
    }
    if (rightView_ && shows(rightViewMode_)) {
        w += rightView_->frame().width();
        h = std::max(h, rightView_->frame().height());
    }
    return { std::ceil(w), h };
}

void TextField::drawRect(GraphicsContext& context, const Rect& rect)
{
    Rect b = bounds();
    if (background_)
        context.drawImage(*background_, b);
    Rect border = borderRectForBounds(b);
    switch (borderStyle_) {
    case TextBorderStyle::RoundedRect: {
        // A stroke is centred on its path, so an inset of half its width keeps it inside the
        // border: 0.25 here, and 0.5 for the lines of width 1 below.
        BezierPath path = BezierPath::roundedRect(border.insetBy(0.25, 0.25), 5);
        path.setLineWidth(0.5);
        context.setStrokeColor(Color::rgb255(204, 204, 204));
        path.stroke(context);
        break;
    }
    case TextBorderStyle::Line:
        context.setStrokeColor(Color::black());
        context.strokeRectWithWidth(border.insetBy(0.5, 0.5), 1);
        break;
    case TextBorderStyle::Bezel:
        context.setStrokeColor(Color::rgb255(128, 128, 128));
        context.strokeRectWithWidth(border.insetBy(0.5, 0.5), 1);
        context.setStrokeColor(Color::rgb255(200, 200, 200));
        context.strokeLineSegments(
            { { border.minX() + 1.5, border.minY() + 1.5 }, { border.maxX() - 1.5, border.minY() + 1.5 } });
        break;
    case TextBorderStyle::None:
        break;
    }

    TextStyle style;
    style.font = displayFont();
    style.color = isEnabled() ? textColor_ : textColor_.withAlpha(textColor_.a * 0.5);
    style.alignment = alignment_;
    // While editing the text is clipped, so no ellipsis stands in for characters the caret may
    // have to reach.
    style.lineBreakMode = editing_ ? LineBreakMode::Clip : LineBreakMode::TruncateTail;
    style.numberOfLines = 1;

    Rect textRect = editing_ ? editingRectForBounds(b) : textRectForBounds(b);
    std::string shown = displayedText();
    if (shown.empty()) {
        if (!placeholder_.string().empty()) {
            TextStyle ps = style;
            ps.color = placeholderGrey();
            ps.lineBreakMode = LineBreakMode::TruncateTail;
            TextDrawing::draw(context, placeholder_, placeholderRectForBounds(b), ps);
        }
    } else {
        // While editing, a text wider than the field scrolls to keep its end in view.
        Rect setRect = textRect;
        if (editing_) {
            double w = TextDrawing::size(shown, style, 0).width;
            if (w > textRect.width()) {
                // In a text area from 7 to 157, a text 250 wide is set from -93, so its end meets
                // the right edge and its first 100 points are clipped away.
                setRect = Rect(textRect.maxX() - w, textRect.y(), w, textRect.height());
                // The rectangle is now as wide as the text, so alignment has nothing left to
                // shift.
                style.alignment = TextAlignment::Left;
            }
        }
        context.save();
        // The shifted text reaches outside the text area, where it would cover a left view's space
        // or the border.
        context.clipToRect(textRect);
        Range sel = editor_.selection();
        if (editing_ && sel.length > 0) {
            // The highlight spans the two carets at the ends of the selection. It is filled before
            // the text, so the glyphs lie on top.
            Rect a = TextDrawing::caretRect(shown, setRect, style, sel.location);
            Rect z = TextDrawing::caretRect(shown, setRect, style, sel.end());
            context.setFillColor(tintColor().withAlpha(0.2));
            context.fillRect(Rect(a.x(), a.y(), z.x() - a.x(), a.height()));
        }
        TextDrawing::draw(context, shown, setRect, style);
        if (auto m = editor_.markedRange()) {
            Rect a = TextDrawing::caretRect(shown, setRect, style, m->location);
            Rect z = TextDrawing::caretRect(shown, setRect, style, m->end());
            context.setFillColor(tintColor().withAlpha(0.15));
            context.fillRect(Rect(a.x(), a.y(), z.x() - a.x(), a.height()));
            context.setStrokeColor(style.color);
            context.setLineWidth(1);
            // Marked text also gets a line along its lower edge, in the colour of the text.
            context.strokeLineSegments({ { a.x(), a.maxY() - 1 }, { z.x(), a.maxY() - 1 } });
        }
        context.restore();
        // The caret has to be placed in the same shifted rectangle as the text, or it would stand
        // apart from it.
        textRect = setRect;
    }
    if (editing_ && editor_.selection().length == 0) {
        Rect c = TextDrawing::caretRect(shown, textRect, style, editor_.selection().location);
        context.setFillColor(tintColor());
        // The caret is 2 wide and centred on its position, so at the edge of the text area half of
        // it lies outside. It is therefore drawn after the clip is lifted.
        context.fillRect(Rect(c.x() - 1, c.y() + 1, 2, std::max(0.0, c.height() - 2)));
    }
}

std::string TextField::visibleText() const
{
    return editor_.text().empty() ? placeholder_.string() : displayedText();
}

void TextField::describe(std::vector<std::string>& out) const
{
    // The displayed text is used, so a secure field is described by its bullets.
    out.push_back(quoteText(displayedText()));
    if (!placeholder_.string().empty())
        out.push_back("placeholder=" + quoteText(placeholder_.string()));
    out.push_back("font=" + font_.description());
    out.push_back("color=" + textColor_.hex());
    if (borderStyle_ != TextBorderStyle::None)
        out.push_back(std::string("border=") + borderName(borderStyle_));
    if (traits_.secureTextEntry)
        out.push_back("secure");
    if (traits_.keyboardType != KeyboardType::Default)
        out.push_back("keyboard=" + std::to_string(static_cast<int>(traits_.keyboardType)));
    if (traits_.returnKeyType != ReturnKeyType::Default)
        out.push_back(std::string("return=") + returnKeyTitle(traits_.returnKeyType));
    if (inputView_)
        out.push_back("inputView=" + inputView_->className());
    if (editing_)
        out.push_back("editing");
    if (auto m = editor_.markedRange())
        out.push_back("marked=" + quoteText(editor_.markedText()));
    Control::describe(out);
}

} // namespace ui
