/*
 * Keeps an editable text in step with its size, its drawing, its delegate and the keyboard. The
 * text, selection and marked range live in editor_; attributed_ holds styled runs until a plain
 * change drops them. A tap leads through becomeFirstResponder and firstResponderDidChange to
 * startEditing, which hands the view to the keyboard. Typed text then goes through userReplace,
 * where the delegate may refuse it, and textDidChange, which measures again before telling the
 * delegate and posting the notification. Callbacks may end editing or release the view, so state
 * is checked again after some of them and a reference is held during edits.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TextDrawing.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace ui {

TextView::TextView()
{
    construct();
}

TextView::TextView(const Rect& frame)
    : ScrollView(frame)
{
    construct();
}

void TextView::construct()
{
    setBackgroundColor(Color::whiteColor());
    setShowsHorizontalScrollIndicator(false);
}

TextView::~TextView()
{
    // startEditing gave this view to the keyboard, so it is withdrawn here; the delegate and
    // observers hear nothing.
    if (editing_)
        Keyboard::shared().inputDidEndEditing(*this);
}

void TextView::setText(std::string text)
{
    attributed_.reset();
    editor_.setText(std::move(text));
    updateContentSize();
    setNeedsDisplay();
}

// Without stored runs, the whole text is returned as one run in the current font and colour.
AttributedString TextView::attributedText() const
{
    if (attributed_)
        return *attributed_;
    StringAttributes a;
    a.font = font_;
    a.foregroundColor = textColor_;
    return AttributedString(editor_.text(), a);
}

void TextView::setAttributedText(AttributedString text)
{
    // The string is copied into the editor before the move on the next line empties the argument.
    editor_.setText(text.string());
    attributed_ = std::move(text);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const Font& font)
{
    font_ = font;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(Color color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    // Going through resignFirstResponder means the delegate is still asked whether editing may
    // end.
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void TextView::setTextContainerInset(EdgeInsets insets)
{
    containerInset_ = insets;
    updateContentSize();
    setNeedsLayout();
}

void TextView::setLineFragmentPadding(double padding)
{
    padding_ = padding;
    updateContentSize();
}

// The delegate is stored twice, here with its full type for the text calls and in ScrollView for
// the scrolling ones, so both must be set together.
void TextView::setDelegate(TextViewDelegate* delegate)
{
    textDelegate_.set(delegate);
    ScrollView::setDelegate(delegate);
}

void TextView::setDelegate(const std::shared_ptr<TextViewDelegate>& delegate)
{
    textDelegate_.set(delegate);
    ScrollView::setDelegate(std::static_pointer_cast<ScrollViewDelegate>(delegate));
}

// Insets count once per side and the padding twice: with side insets of 0 and padding 5, a view
// 320 wide leaves 310 for text. A view too narrow for them gives width 0.
Rect TextView::textRect() const
{
    double w = bounds().width() - containerInset_.left - containerInset_.right - 2 * padding_;
    return Rect(containerInset_.left + padding_, containerInset_.top, std::max(0.0, w), std::max(0.0, textHeight()));
}

double TextView::textHeight() const
{
    // The width is worked out again instead of taken from textRect(), which calls this method and
    // would recurse without end.
    double w = bounds().width() - containerInset_.left - containerInset_.right - 2 * padding_;
    auto measurer = TextMeasurer::current();
    const TextMeasurer& m = *measurer;
    // Empty text still takes one line, whereas layout() would return no lines.
    if (editor_.text().empty())
        return m.lineHeight(font_);
    // A final line break starts a line of its own.
    std::string t = editor_.text();
    // The width is held at 1 or more because layout() stops wrapping when maxWidth is 0 or less.
    auto layout = m.layout(t, font_, std::max(1.0, w), 0, LineBreakMode::WordWrap);
    double lines = static_cast<double>(layout.lines.size());
    if (!t.empty() && t.back() == '\n')
        lines += 1;
    return std::max(1.0, lines) * m.lineHeight(font_);
}

// The content is as wide as the bounds, since text wraps to them, and its height is rounded up to
// a whole point.
void TextView::updateContentSize()
{
    setContentSize({ bounds().width(), std::ceil(textHeight() + containerInset_.top + containerInset_.bottom) });
}

void TextView::setBounds(const Rect& b)
{
    // Compared before the base call replaces the old bounds. A change of origin alone doesn't
    // affect wrapping, so the text isn't measured again.
    bool resized = b.size != bounds().size;
    ScrollView::setBounds(b);
    if (resized)
        updateContentSize();
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    updateContentSize();
}

// Tells the delegate even when the program sets the range. Typing moves the selection inside
// editor_ and doesn't come through here.
void TextView::setSelectedRange(Range range)
{
    editor_.setSelection(range);
    setNeedsDisplay();
    if (auto d = textDelegate_.lock())
        d->didChangeSelection(*this);
}

// Lays out the text up to the end of the range; its last line is the one to show. If that prefix
// takes 3 lines of 14.4, the target is 28.8 below the top of the text. An empty prefix has no
// lines, hence the floor of 0.
void TextView::scrollRangeToVisible(Range range)
{
    auto measurer = TextMeasurer::current();
    const TextMeasurer& m = *measurer;
    std::string before = editor_.substring({ 0, range.end() });
    Rect tr = textRect();
    auto layout = m.layout(before, font_, std::max(1.0, tr.width()), 0, LineBreakMode::WordWrap);
    double lh = m.lineHeight(font_);
    double y = tr.y() + std::max<double>(0, static_cast<double>(layout.lines.size()) - 1) * lh;
    // Adding the bottom inset brings the space under the last line into view too.
    scrollRectToVisible(Rect(0, y, 1, lh + containerInset_.bottom), false);
}

bool TextView::canBecomeFirstResponder() const
{
    return (editable_ || selectable_) && window() != nullptr;
}

bool TextView::becomeFirstResponder()
{
    assertMainThread();
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder() || !editable_)
        return false;
    if (auto d = textDelegate_.lock(); d && !d->shouldBeginEditing(*this))
        return false;
    // Changing the first responder runs callbacks that could release the last reference to this
    // view.
    auto keep = sharedFromThis();
    Keyboard::shared().beginHandOver();
    bool ok = ScrollView::becomeFirstResponder();
    // Reached whether or not the change succeeded, so the hand-over calls stay paired.
    Keyboard::shared().endHandOver();
    return ok;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto d = textDelegate_.lock(); d && !d->shouldEndEditing(*this))
        return false;
    return ScrollView::resignFirstResponder();
}

void TextView::firstResponderDidChange(bool isFirst)
{
    if (isFirst)
        startEditing();
    else
        finishEditing();
}

void TextView::startEditing()
{
    auto keep = sharedFromThis();
    // Set before the callbacks, so a delegate that inserts text from didBeginEditing isn't turned
    // away by the editing_ checks.
    editing_ = true;
    editor_.setSelection({ editor_.length(), 0 });
    setNeedsDisplay();
    if (auto d = textDelegate_.lock())
        d->didBeginEditing(*this);
    foundation::NotificationCenter::defaultCenter().post(textDidBeginEditingNotification, static_cast<View*>(this));
    // The delegate or an observer may have ended editing just above; the keyboard must not then be
    // given this view.
    if (editing_ && isFirstResponder())
        Keyboard::shared().inputDidBeginEditing(*this, *this);
}

void TextView::finishEditing()
{
    if (!editing_)
        return;
    auto keep = sharedFromThis();
    editor_.unmark();
    // Cleared before the callbacks, so a nested call returns at the check above and didEndEditing
    // is sent once.
    editing_ = false;
    setNeedsDisplay();
    if (auto d = textDelegate_.lock())
        d->didEndEditing(*this);
    foundation::NotificationCenter::defaultCenter().post(textDidEndEditingNotification, static_cast<View*>(this));
    Keyboard::shared().inputDidEndEditing(*this);
}

// The runs described the old text, so they are dropped. The content size is updated first, so the
// delegate reads the new one.
void TextView::textDidChange()
{
    attributed_.reset();
    updateContentSize();
    setNeedsDisplay();
    if (auto d = textDelegate_.lock())
        d->didChange(*this);
    foundation::NotificationCenter::defaultCenter().post(textDidChangeNotification, static_cast<View*>(this));
}

// Returns false if the delegate refuses, leaving the text alone. The range is clamped first, so
// the delegate sees the range that will be replaced. insertText and deleteBackward hold a
// reference to the view around this call.
bool TextView::userReplace(Range range, const std::string& text)
{
    Range r = editor_.clamp(range);
    if (auto d = textDelegate_.lock(); d && !d->shouldChangeTextInRange(*this, r, text))
        return false;
    editor_.replace(r, text);
    textDidChange();
    // The caret stays in view as the user types, as on the platform.
    if (editing_)
        scrollRangeToVisible(editor_.selection());
    return true;
}

void TextView::insertText(const std::string& text)
{
    if (!editing_)
        return;
    auto keep = sharedFromThis();
    // Text arriving during composition replaces the marked range. If the delegate refuses, the
    // mark is dropped and a change is still reported.
    if (auto marked = editor_.markedRange()) {
        if (!userReplace(*marked, text)) {
            editor_.unmark();
            textDidChange();
        }
        return;
    }
    userReplace(editor_.selection(), text);
}

void TextView::deleteBackward()
{
    if (!editing_)
        return;
    auto keep = sharedFromThis();
    if (editor_.markedRange()) {
        // Works on code points, so one delete removes a whole emoji even where it takes two UTF-16
        // units. The delegate isn't asked, as setMarkedText doesn't ask either.
        std::u32string marked = decodeUtf8(editor_.markedText());
        if (!marked.empty())
            marked.pop_back();
        std::string rest = encodeUtf8(marked);
        if (rest.empty())
            editor_.replace(*editor_.markedRange(), "");
        else
            editor_.setMarkedText(rest, { foundation::utf16Length(rest), 0 });
        textDidChange();
        return;
    }
    if (auto r = editor_.rangeToDeleteBackward())
        userReplace(*r, "");
}

// Empty outside editing, though selectedRange() still answers then.
std::optional<TextRange> TextView::selectedTextRange() const
{
    if (!editing_)
        return std::nullopt;
    return TextRange::fromRange(editor_.selection());
}

void TextView::setSelectedTextRange(std::optional<TextRange> range)
{
    if (range)
        setSelectedRange(range->range());
}

std::string TextView::textInRange(TextRange range) const
{
    return editor_.substring(range.range());
}

// Bypasses userReplace and textDidChange, so the delegate isn't asked or told and no notification
// is posted.
void TextView::replaceRange(TextRange range, const std::string& text)
{
    editor_.replace(range.range(), text);
    attributed_.reset();
    updateContentSize();
    setNeedsDisplay();
}

std::optional<TextRange> TextView::markedTextRange() const
{
    if (auto m = editor_.markedRange())
        return TextRange::fromRange(*m);
    return std::nullopt;
}

void TextView::setMarkedText(const std::string& text, Range selectedRange)
{
    if (!editing_)
        return;
    auto keep = sharedFromThis();
    editor_.setMarkedText(text, selectedRange);
    textDidChange();
}

void TextView::unmarkText()
{
    // Without a mark nothing changes, so no change is reported.
    if (!editor_.markedRange())
        return;
    auto keep = sharedFromThis();
    editor_.unmark();
    textDidChange();
}

void TextView::touchesEnded(const TouchList& touches, const Event& event)
{
    if (editable_ && !editing_) {
        becomeFirstResponder();
        return;
    }
    if (!editable_)
        ScrollView::touchesEnded(touches, event);
}

void TextView::drawRect(GraphicsContext& context, const Rect&)
{
    Rect tr = textRect();
    tr.size.height = std::max(tr.height(), 1.0);
    TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.alignment = alignment_;
    style.lineBreakMode = LineBreakMode::WordWrap;
    style.numberOfLines = 0;
    style.centreVertically = false;
    // The very tall rectangle keeps lines from being cut for lack of height. The same rectangle
    // and style go to caretRect, so that the caret and underline match the drawn text.
    Rect setRect(tr.x(), tr.y(), tr.width(), 1e6);
    if (attributed_)
        TextDrawing::draw(context, *attributed_, setRect, style);
    else
        TextDrawing::draw(context, editor_.text(), setRect, style);
    if (!editing_)
        return;
    if (auto m = editor_.markedRange()) {
        Rect a = TextDrawing::caretRect(editor_.text(), setRect, style, m->location);
        Rect z = TextDrawing::caretRect(editor_.text(), setRect, style, m->end());
        // The underline is a single segment, so it is drawn just when both ends of the marked text
        // are on the same line.
        if (a.y() == z.y()) {
            context.setStrokeColor(textColor_);
            context.setLineWidth(1);
            context.strokeLineSegments({ { a.x(), a.maxY() - 1 }, { z.x(), a.maxY() - 1 } });
        }
    }
    Range sel = editor_.selection();
    if (sel.length == 0) {
        Rect c = TextDrawing::caretRect(editor_.text(), setRect, style, sel.location);
        context.setFillColor(tintColor());
        // The bar is 2 wide, centred on the insertion point and 1 shorter at each end: a caret
        // 14.4 high is drawn 12.4 high.
        context.fillRect(Rect(c.x() - 1, c.y() + 1, 2, std::max(0.0, c.height() - 2)));
    }
}

void TextView::describe(std::vector<std::string>& out) const
{
    out.push_back(quoteText(editor_.text()));
    out.push_back("font=" + font_.description());
    out.push_back("color=" + textColor_.hex());
    if (!editable_)
        out.push_back("readOnly");
    if (editing_)
        out.push_back("editing");
    if (auto m = editor_.markedRange())
        out.push_back("marked=" + quoteText(editor_.markedText()));
    ScrollView::describe(out);
}

} // namespace ui
