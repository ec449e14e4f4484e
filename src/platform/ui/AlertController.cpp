/*
 * Builds an alert as a presented screen: a dimming root view holds a centred box with the labels,
 * the text fields and one button per action. Loading the view makes the subviews without placing
 * them; the layout pass then stacks them and sizes the box to the sum. Buttons and actions share
 * their indexes, which is how a tap finds its handler, so an action added after loading rebuilds
 * the whole view.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

namespace ui {

namespace {
constexpr double kButtonHeight = 44;
constexpr double kFieldHeight = 28;
constexpr double kPadding = 16;
const Color kButtonTitle = Color::rgb255(0, 122, 255);
const Color kDestructiveTitle = Color::rgb255(255, 59, 48);
} // namespace

AlertController::AlertController(std::string title, std::string message)
    : alertTitle_(std::move(title))
    , message_(std::move(message))
{
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

AlertController::~AlertController() = default;

void AlertController::addAction(Action action)
{
    actions_.push_back(std::move(action));
    // Buttons come from loadView alone, so an action added after loading needs a rebuild; without
    // it buttons_ would be shorter than actions_ and buttonTitled could read past its end.
    if (isViewLoaded())
        loadView();
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure)
{
    auto field = std::make_shared<TextField>(Rect(0, 0, boxWidth - 2 * kPadding, kFieldHeight));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setFont(Font::systemFont(13));
    if (configure)
        configure(*field);
    textFields_.push_back(field);
    // Before loading there is no box yet, and loadView adds the fields gathered so far.
    if (box_)
        box_->addSubview(field);
}

std::shared_ptr<Button> AlertController::buttonTitled(const std::string& title)
{
    // Asking for the view forces the load, so that buttons_ is filled before it is indexed. Of two
    // actions with the same title the first wins.
    view();
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].title == title)
            return buttons_[i];
    return nullptr;
}

void AlertController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setAutoresizingMask(Autoresizing::FlexibleSize);
    root->setBackgroundColor(Color::rgb255(0, 0, 0, 0.4));
    box_ = std::make_shared<View>(Rect(0, 0, boxWidth, 120));
    box_->setBackgroundColor(Color::white(0.97));
    box_->layer().setCornerRadius(13);
    box_->setClipsToBounds(true);
    root->addSubview(box_);

    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setText(alertTitle_);
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    box_->addSubview(titleLabel_);
    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setText(message_);
    messageLabel_->setFont(Font::systemFont(13));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    box_->addSubview(messageLabel_);
    // The same field objects go into each new box, so typed text outlives a rebuild.
    for (auto& field : textFields_)
        box_->addSubview(field);

    buttons_.clear();
    // The box owns the buttons and they own their closures; a strong reference to the controller
    // here would form a cycle.
    std::weak_ptr<Responder> weak = weak_from_this();
    for (size_t i = 0; i < actions_.size(); ++i) {
        auto b = std::make_shared<Button>();
        b->setTitle(actions_[i].title);
        const bool cancel = actions_[i].style == ActionStyle::Cancel;
        b->setTitleColor(actions_[i].style == ActionStyle::Destructive ? kDestructiveTitle : kButtonTitle);
        b->titleLabel().setFont(cancel ? Font::boldSystemFont(17) : Font::systemFont(17));
        b->addAction(ControlEvent::TouchUpInside, [weak, i](Control&, const Event*) {
            if (auto self = std::static_pointer_cast<AlertController>(weak.lock()))
                self->tapped(i);
        });
        box_->addSubview(b);
        buttons_.push_back(b);
    }
    setView(root);
}

void AlertController::viewDidLayoutSubviews()
{
    const double inner = boxWidth - 2 * kPadding;
    // With a title 20 high, a message 16 high, one field and two buttons, y runs 20, 40, 44, 60,
    // 72, 100, 120 and ends at 164, the box's height.
    double y = 20;
    Size t = titleLabel_->sizeThatFits({ inner, 0 });
    titleLabel_->setFrame(Rect(kPadding, y, inner, t.height));
    y += t.height;
    Size m = messageLabel_->sizeThatFits({ inner, 0 });
    if (m.height > 0)
        y += 4;
    messageLabel_->setFrame(Rect(kPadding, y, inner, m.height));
    y += m.height;
    for (auto& field : textFields_) {
        y += 12;
        field->setFrame(Rect(kPadding, y, inner, kFieldHeight));
        y += kFieldHeight;
    }
    y += 20;
    // Two buttons side by side, otherwise one row each.
    if (buttons_.size() == 2) {
        buttons_[0]->setFrame(Rect(0, y, boxWidth / 2, kButtonHeight));
        buttons_[1]->setFrame(Rect(boxWidth / 2, y, boxWidth / 2, kButtonHeight));
        y += kButtonHeight;
    } else {
        for (auto& b : buttons_) {
            b->setFrame(Rect(0, y, boxWidth, kButtonHeight));
            y += kButtonHeight;
        }
    }
    Rect bounds = view()->bounds();
    box_->setFrame(Rect(bounds.midX() - boxWidth / 2, bounds.midY() - y / 2, boxWidth, y));
}

void AlertController::tapped(size_t index)
{
    assertMainThread();
    // Dismissing may drop the last outside reference, so the controller is held to the end. The
    // handler is copied because it may add actions and so reallocate actions_.
    auto keep = sharedController();
    auto handler = actions_[index].handler;
    if (presentingViewController())
        dismissViewController(true);
    if (handler)
        handler();
}

} // namespace ui
