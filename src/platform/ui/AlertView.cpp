/*
 * Keeps an alert's texts and button titles as plain data and turns them into subviews when it is
 * shown. Showing builds the labels and buttons, lays them out to learn the height, centres the box
 * in a dimmed window and hands over to the base class, which runs the dismissal. A tap goes to the
 * delegate first and then into that dismissal, which calls back for the will and did steps. Button
 * indexes follow buttonTitles_, whatever their place on the screen.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kButtonHeight = 44;
constexpr double kPadding = 16;
const Color kButtonTitle = Color::rgb255(0, 122, 255);
} // namespace

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
    std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title))
    , message_(std::move(message))
    , delegate_(delegate)
{
    // With a cancel title "No" and others "Yes" and "Maybe" the indexes are 0, 1 and 2; without
    // the cancel title "Yes" gets 0 and cancelIndex_ stays -1.
    if (cancelButtonTitle) {
        buttonTitles_.push_back(*cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles)
        buttonTitles_.push_back(t);
    setBackgroundColor(Color::white(0.97));
    layer().setCornerRadius(13);
    setClipsToBounds(true);
}

AlertView::~AlertView() = default;

int AlertView::addButton(const std::string& title)
{
    buttonTitles_.push_back(title);
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitle(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return buttonTitles_[static_cast<size_t>(index)];
}

int AlertView::firstOtherButtonIndex() const
{
    // An alert with a cancel button alone gives -1, which button() turns into null.
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_)
            return i;
    return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    style_ = style;
    // An existing field is kept when the style is set again, so its text stays; going back to the
    // default style drops it.
    if (style_ == AlertViewStyle::PlainTextInput && !textField_) {
        textField_ = std::make_shared<TextField>(Rect(0, 0, boxWidth - 2 * kPadding, 30));
        textField_->setBackgroundColor(Color::white(1));
        textField_->setFont(Font::systemFont(15));
    } else if (style_ == AlertViewStyle::Default) {
        textField_.reset();
    }
}

const std::shared_ptr<TextField>& AlertView::textFieldAtIndex(int index) const
{
    // The result is a reference, so the null one needs an object that outlives the call.
    static const std::shared_ptr<TextField> none;
    return index == 0 ? textField_ : none;
}

std::shared_ptr<Button> AlertView::button(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= buttons_.size())
        return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

void AlertView::build()
{
    // Runs over a copy, since removing a view changes the list being walked.
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews()))
        s->removeFromSuperview();
    buttons_.clear();
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setText(title_);
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setText(message_);
    messageLabel_->setFont(messageFont_.value_or(Font::systemFont(13)));
    if (messageColor_)
        messageLabel_->setTextColor(*messageColor_);
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    addSubview(messageLabel_);
    // The closures hold the alert weakly: it owns the buttons and the field that own them, and a
    // strong reference would form a cycle.
    std::weak_ptr<Responder> self = weak_from_this();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = std::make_shared<Button>();
        b->setTitle(buttonTitle(i));
        auto colour = buttonTitleColors_.find(i);
        b->setTitleColor(colour != buttonTitleColors_.end() ? colour->second : kButtonTitle);
        b->titleLabel().setFont(i == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
        b->addAction(ControlEvent::TouchUpInside, [self, i](Control&, const Event*) {
            if (auto alert = std::static_pointer_cast<AlertView>(self.lock()))
                alert->buttonTapped(i);
        });
        addSubview(b);
        buttons_.push_back(b);
    }
    if (textField_) {
        addSubview(textField_);
        auto update = [self](Control&, const Event*) {
            if (auto alert = std::static_pointer_cast<AlertView>(self.lock()))
                alert->updateFirstOtherButton();
        };
        textField_->addAction(ControlEvent::EditingChanged, update);
    }
    updateFirstOtherButton();
}

void AlertView::updateFirstOtherButton()
{
    auto first = button(firstOtherButtonIndex());
    if (!first)
        return;
    auto d = delegate_.lock();
    // Without a delegate the button is enabled. A delegate can read the field's current text here
    // and hold the button back until there is some.
    first->setEnabled(!d || d->shouldEnableFirstOtherButton(*this));
}

void AlertView::layoutSubviews()
{
    double inner = boxWidth - 2 * kPadding;
    double y = 20;
    if (titleLabel_) {
        Size t = titleLabel_->sizeThatFits({ inner, 0 });
        titleLabel_->setFrame(Rect(kPadding, y, inner, t.height));
        y += t.height;
    }
    if (messageLabel_) {
        Size m = messageLabel_->sizeThatFits({ inner, 0 });
        if (m.height > 0)
            y += 4;
        messageLabel_->setFrame(Rect(kPadding, y, inner, m.height));
        y += m.height;
    }
    if (textField_) {
        y += 12;
        textField_->setFrame(Rect(kPadding, y, inner, 30));
        y += 30;
    }
    y += 20;
    // Two buttons side by side, the cancel button on the left; otherwise one row each,
    // the cancel button last.
    std::vector<int> order;
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelIndex_)
            order.push_back(i);
    // Cancel index 0 of three buttons gives the order 1, 2, 0; of two it gives 0, 1. An index
    // outside the buttons adds nothing here, and the buttons keep their plain order.
    if (cancelIndex_ >= 0 && cancelIndex_ < numberOfButtons()) {
        if (numberOfButtons() == 2)
            order.insert(order.begin(), cancelIndex_);
        else
            order.push_back(cancelIndex_);
    }
    if (order.size() == 2) {
        buttons_[static_cast<size_t>(order[0])]->setFrame(Rect(0, y, boxWidth / 2, kButtonHeight));
        buttons_[static_cast<size_t>(order[1])]->setFrame(Rect(boxWidth / 2, y, boxWidth / 2, kButtonHeight));
        y += kButtonHeight;
    } else {
        for (int i : order) {
            buttons_[static_cast<size_t>(i)]->setFrame(Rect(0, y, boxWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    Rect f = frame();
    // Resizes about the centre, and only on a real change, so a repeated layout of the same
    // content leaves the frame alone.
    if (bounds().height() != y)
        setFrame(Rect(f.midX() - boxWidth / 2, f.midY() - y / 2, boxWidth, y));
}

void AlertView::show()
{
    assertMainThread();
    if (isVisible())
        return;
    // Built afresh at each show, so titles, fonts and colours set since the last one take effect.
    build();
    auto window = makeDimmedWindow(std::make_shared<View>());
    Rect screen = window->bounds();
    // The height of 120 is provisional: layoutSubviews resizes about this frame's centre and puts
    // the measured height in its place.
    setFrame(Rect(screen.midX() - boxWidth / 2, screen.midY() - 60, boxWidth, 120));
    layoutSubviews();
    Rect f = frame();
    setFrame(Rect(screen.midX() - boxWidth / 2, screen.midY() - f.height() / 2, boxWidth, f.height()));
    present(window);
}

void AlertView::buttonTapped(int index)
{
    // The delegate may let go of the alert in its callback, and this keeps it alive until the
    // dismissal is through. Should the callback dismiss the alert itself, the call below finds it
    // no longer visible and does nothing.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->clickedButtonAtIndex(*this, index);
    dismiss(index, true);
}

void AlertView::willDismiss(int buttonIndex)
{
    if (auto d = delegate_.lock())
        d->willDismissWithButtonIndex(*this, buttonIndex);
}

void AlertView::didDismiss(int buttonIndex)
{
    if (auto d = delegate_.lock())
        d->didDismissWithButtonIndex(*this, buttonIndex);
}

} // namespace ui
