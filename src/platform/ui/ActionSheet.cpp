/*
 * Shows a list of choices that slides up against the bottom of the screen in a window of its own.
 * Buttons are first collected as entries; show() turns them into views, sizes the sheet to fit and
 * presents it. A tap runs the entry's handler, then tells the delegate, then dismisses, and the
 * dismissal hooks pass the index on to the delegate. That index is the order of adding, not the
 * place on screen, and it ties entries_ to buttons_, so layout relies on build() having made one
 * button for each entry.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kRowHeight = 57;
constexpr double kMargin = 8;
} // namespace

ActionSheet::ActionSheet(std::string title, std::string message)
    : title_(std::move(title))
    , message_(std::move(message))
{
}

ActionSheet::~ActionSheet() = default;

int ActionSheet::addButton(const std::string& title, ButtonStyle style, std::function<void()> handler)
{
    entries_.push_back({ title, style, std::move(handler) });
    // The index of the new entry, which the handler, the delegate and the style lookups all go by.
    return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitle(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return entries_[static_cast<size_t>(index)].title;
}

ActionSheet::ButtonStyle ActionSheet::buttonStyle(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return ButtonStyle::Default;
    return entries_[static_cast<size_t>(index)].style;
}

int ActionSheet::cancelButtonIndex() const
{
    // The first entry with the style wins. A second cancel button is laid out among the ordinary
    // rows, and -1 means there is none.
    for (int i = 0; i < numberOfButtons(); ++i)
        if (entries_[static_cast<size_t>(i)].style == ButtonStyle::Cancel)
            return i;
    return -1;
}

int ActionSheet::destructiveButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i)
        if (entries_[static_cast<size_t>(i)].style == ButtonStyle::Destructive)
            return i;
    return -1;
}

void ActionSheet::build()
{
    // Walks a copy, because each removal changes the view's own list. Starting from nothing lets a
    // sheet be shown again with buttons added since the last time.
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews()))
        s->removeFromSuperview();
    buttons_.clear();
    titleLabel_.reset();
    messageLabel_.reset();
    if (!title_.empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(title_);
        titleLabel_->setFont(Font::boldSystemFont(13));
        titleLabel_->setTextColor(Color::gray());
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->setNumberOfLines(0);
        addSubview(titleLabel_);
    }
    if (!message_.empty()) {
        messageLabel_ = std::make_shared<Label>();
        messageLabel_->setText(message_);
        messageLabel_->setFont(Font::systemFont(13));
        messageLabel_->setTextColor(Color::gray());
        messageLabel_->setTextAlignment(TextAlignment::Center);
        messageLabel_->setNumberOfLines(0);
        addSubview(messageLabel_);
    }
    // The sheet owns its buttons and they own these actions, so a strong pointer here would form a
    // cycle and the sheet would never be freed.
    std::weak_ptr<Responder> self = weak_from_this();
    for (int i = 0; i < numberOfButtons(); ++i) {
        const Entry& e = entries_[static_cast<size_t>(i)];
        auto b = std::make_shared<Button>();
        b->setTitle(e.title);
        b->setTag(i + 1); // buttons are tagged 1 to n in the order added, as the platform's are
        b->setBackgroundColor(Color::white(0.97));
        b->setTitleColor(e.style == ButtonStyle::Destructive ? Color::rgb255(255, 59, 48) : Color::rgb255(0, 122, 255));
        b->titleLabel().setFont(e.style == ButtonStyle::Cancel ? Font::boldSystemFont(20) : Font::systemFont(20));
        b->addAction(ControlEvent::TouchUpInside, [self, i](Control&, const Event*) {
            if (auto sheet = std::static_pointer_cast<ActionSheet>(self.lock()))
                sheet->buttonTapped(i);
        });
        addSubview(b);
        buttons_.push_back(b);
    }
}

void ActionSheet::layoutSubviews()
{
    double w = bounds().width();
    double inner = w - 32;
    double y = 0;
    // The padding above and below the text is added only when there is a title or message;
    // otherwise the first button starts at the top edge.
    if (titleLabel_ || messageLabel_)
        y += 14;
    if (titleLabel_) {
        Size s = titleLabel_->sizeThatFits({ inner, 0 });
        titleLabel_->setFrame(Rect(16, y, inner, s.height));
        y += s.height;
    }
    if (messageLabel_) {
        Size s = messageLabel_->sizeThatFits({ inner, 0 });
        messageLabel_->setFrame(Rect(16, y + (titleLabel_ ? 4 : 0), inner, s.height));
        y += s.height + (titleLabel_ ? 4 : 0);
    }
    if (titleLabel_ || messageLabel_)
        y += 14;
    int cancel = cancelButtonIndex();
    for (int i = 0; i < numberOfButtons(); ++i) {
        // The cancel button is placed last, below a gap, wherever it was added.
        if (i == cancel)
            continue;
        buttons_[static_cast<size_t>(i)]->setFrame(Rect(0, y, w, kRowHeight));
        y += kRowHeight;
    }
    if (cancel >= 0) {
        y += kMargin;
        buttons_[static_cast<size_t>(cancel)]->setFrame(Rect(0, y, w, kRowHeight));
        y += kRowHeight;
    }
    // The height follows from the content and the lower edge stays put. A title 16 high, two
    // buttons and a cancel button give 14 + 16 + 14 + 2 x 57 + 8 + 57 = 223. When the height
    // already fits, the frame is left alone, so a layout pass caused by the resize comes to rest.
    Rect f = frame();
    if (bounds().height() != y)
        setFrame(Rect(f.x(), f.maxY() - y, w, y));
}

void ActionSheet::showInView(View&)
{
    // The view passed in plays no part, since the sheet covers the screen from its own window.
    show();
}

void ActionSheet::show()
{
    assertMainThread();
    if (isVisible())
        return;
    build();
    auto dim = std::make_shared<Button>();
    std::weak_ptr<Responder> self = weak_from_this();
    dim->addAction(ControlEvent::TouchUpInside, [self](Control&, const Event*) {
        auto sheet = std::static_pointer_cast<ActionSheet>(self.lock());
        // A tap outside the sheet counts as the cancel button, handler and delegate included.
        // Without a cancel button it does nothing, and the user has to choose.
        if (sheet && sheet->cancelButtonIndex() >= 0)
            sheet->buttonTapped(sheet->cancelButtonIndex());
    });
    auto window = makeDimmedWindow(dim);
    Rect screen = window->bounds();
    double bottom = screen.maxY() - kMargin - Screen::main().safeAreaInsets().bottom;
    // Starts one point high with its lower edge in the final place, and layoutSubviews() then
    // grows it upwards. On a 375 x 667 screen without insets the edge is at 659 and the width 359,
    // so a sheet 223 high has its top at 436.
    setFrame(Rect(kMargin, bottom - 1, screen.width() - 2 * kMargin, 1));
    layoutSubviews();
    present(window);
}

void ActionSheet::buttonTapped(int index)
{
    // A handler or the delegate may drop the last outside reference to the sheet; this one keeps
    // it alive until dismiss() has returned.
    auto keep = weak_from_this().lock();
    if (index >= 0 && index < numberOfButtons())
        if (auto handler = entries_[static_cast<size_t>(index)].handler)
            handler();
    if (auto d = delegate_.lock())
        d->clickedButtonAtIndex(*this, index);
    dismiss(index, true);
}

void ActionSheet::willDismiss(int buttonIndex)
{
    if (auto d = delegate_.lock())
        d->willDismissWithButtonIndex(*this, buttonIndex);
}

void ActionSheet::didDismiss(int buttonIndex)
{
    if (auto d = delegate_.lock())
        d->didDismissWithButtonIndex(*this, buttonIndex);
}

} // namespace ui
