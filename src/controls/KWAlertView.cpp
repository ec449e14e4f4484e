/*
 * Lays out and drives an alert box in a window of its own, built from texts, an optional view of
 * the caller's and a set of buttons. The show operations funnel into the initialisers, which make
 * the object and run build on it; show then hands it to KWAlertViewStack, and showInternal puts it
 * on screen. A tapped button goes to dismiss as the sender; after the fade, finishDismiss calls
 * the completion, leaves the stack and gives up the window. The layout steps share buttonsY_,
 * cancelButton_ and buttons_, so buttonsY_ must be set before the first button is added.
 */
#include "controls/KWAlertView.h"

#include "components/PublicUtil.h"
#include "components/TextTools.h"
#include "controls/KWAlertViewStack.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <limits>
#include <numbers>
#include <typeinfo>

namespace {

const ui::Color kSeparatorColor = ui::Color::rgb255(218, 218, 218);
const ui::Color kButtonTitleColor = ui::Color::rgb255(0, 121, 255);
const ui::Color kUpdateRed = ui::Color::rgb255(240, 72, 72);
const ui::Color kUpdateInk = ui::Color::rgb255(49, 49, 49);
const ui::Color kUpdateBackground = ui::Color::rgb255(244, 244, 244);
const ui::Color kPressedDefault = ui::Color::rgb255(94, 196, 221);
// The row height used to reserve room for the buttons when the message is capped. The rows
// themselves are placed with kButtonHeight.
constexpr double kButtonAreaRow = 44.5;
// The shift moves the curve number into the bits where the platform's animation options keep the
// curve.
constexpr ui::AnimationOptions kKeyboardCurve = ui::AnimationOptions(7) << 16;

// The label's frame with its height set to what its text needs at its width.
ui::Rect adjustLabelFrameHeight(const ui::Label& label)
{
    ui::Rect frame = label.frame();
    // The unlimited height lets the text wrap to as many lines as the width needs. The width is
    // kept even when the text is narrower, so centred text still centres across the whole label.
    ui::Size size = ui::TextMeasurer::current()->measure(
        label.text(), label.font(), { frame.width(), std::numeric_limits<double>::max() });
    frame.size.height = size.height;
    return frame;
}

// The height in the frame passed in is provisional: the last step replaces it with the measured
// one. Font and text must be set before that step, because the measuring reads both from the
// label.
std::shared_ptr<ui::Label> makeTextLabel(
    const ui::Rect& frame, const ui::Font& font, ui::Color colour, ui::TextAlignment alignment, const std::string& text)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    label->setText(text);
    label->setFrame(adjustLabelFrameHeight(*label));
    return label;
}

// Lets the single-title overloads share the list path. None stays none and adds no button, while
// an empty string becomes a list of one and does add a button.
KWAlertView::Texts wrapTitle(const KWAlertView::Text& otherTitle)
{
    if (!otherTitle)
        return std::nullopt;
    return std::vector<std::string> { *otherTitle };
}

std::shared_ptr<KWAlertView> shown(std::shared_ptr<KWAlertView> alert)
{
    alert->show();
    return alert;
}

// Looked up at each call rather than held in a constant, so a title is taken from the language in
// force when the alert is made.
std::string okTitle()
{
    return PublicUtil::multiLanguageString("alert.button.ok");
}
std::string updateTitle()
{
    return PublicUtil::multiLanguageString("alert.button.update");
}

} // namespace

// Does no work, because build asks for sharedController() to make weak references and so has to
// run on an object that a shared pointer already holds. The initialisers keep that order:
// make_shared first, build second.
KWAlertView::KWAlertView(Token) { }

// The key is the one build passes when it adds the keyboard observers. Their handlers hold the
// alert weakly, so the registration by itself does not keep it from being destroyed.
KWAlertView::~KWAlertView()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Show operations ---

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title)
{
    // The explicit empty Completion and the ready-made title select the four-argument overload,
    // where these short forms meet.
    return showAlertWithTitle(title, std::nullopt, okTitle(), Completion {});
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title, const Text& message)
{
    return showAlertWithTitle(title, message, okTitle(), Completion {});
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(
    const Text& title, const Text& message, Completion completion)
{
    return showAlertWithTitle(title, message, okTitle(), std::move(completion));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(
    const Text& title, const Text& message, const Text& cancelTitle, Completion completion)
{
    return shown(
        initWithTitle(title, message, cancelTitle, Texts {}, false, std::nullopt, nullptr, std::move(completion)));
}

// The short form of the update look labels its button with the update title. The longer form
// passes cancelTitle on as it is, and if that is none, build falls back to the ok title even in
// this look.
std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitleStyle(
    const Text& title, const Text& message, Completion completion)
{
    return showAlertWithTitleStyle(title, message, updateTitle(), std::move(completion));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitleStyle(
    const Text& title, const Text& message, const Text& cancelTitle, Completion completion)
{
    return shown(initWithTitleUpdateStyle(
        title, message, cancelTitle, Texts {}, false, std::nullopt, nullptr, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitleIsTransform(
    const Text& title, const Text& message, const Text& cancelTitle, const Text& isTransform, Completion completion)
{
    return shown(
        initWithTitle(title, message, cancelTitle, Texts {}, false, isTransform, nullptr, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(
    const Text& title, const Text& message, const Text& cancelTitle, const Text& otherTitle, Completion completion)
{
    return shown(
        initWithTitle(title, message, cancelTitle, otherTitle, false, std::nullopt, nullptr, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title, const Text& message,
    const Text& cancelTitle, const Text& otherTitle, const Text& isTransform, Completion completion)
{
    return shown(
        initWithTitle(title, message, cancelTitle, otherTitle, false, isTransform, nullptr, std::move(completion)));
}

// Catches string literals. Without it a call with "left" would pick the overload taking bool,
// since a pointer converts to bool by a built-in conversion, which wins over making a Text; the
// alert would then stack its buttons instead of turning. A null pointer becomes none, which means
// no turn.
std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title, const Text& message,
    const Text& cancelTitle, const Text& otherTitle, const char* isTransform, Completion completion)
{
    return showAlertWithTitle(
        title, message, cancelTitle, otherTitle, isTransform ? Text(isTransform) : Text(), std::move(completion));
}

// With buttonsShouldStack even two buttons get a row each, with cancel at the bottom. Without it
// two buttons share one row, and from three on they are put in rows with cancel at the top.
std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title, const Text& message,
    const Text& cancelTitle, const Text& otherTitle, bool buttonsShouldStack, Completion completion)
{
    return shown(initWithTitle(
        title, message, cancelTitle, otherTitle, buttonsShouldStack, std::nullopt, nullptr, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(
    const Text& title, const Text& message, const Text& cancelTitle, const Texts& otherTitles, Completion completion)
{
    return shown(
        initWithTitle(title, message, cancelTitle, otherTitles, false, std::nullopt, nullptr, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title, const Text& message,
    const Text& cancelTitle, const Text& otherTitle, const ViewPtr& contentView, Completion completion)
{
    return shown(initWithTitle(
        title, message, cancelTitle, otherTitle, false, std::nullopt, contentView, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitleUpdateStyle(const Text& title, const Text& message,
    const Text& cancelTitle, const Text& otherTitle, const ViewPtr& contentView, Completion completion)
{
    return shown(initWithTitleUpdateStyle(
        title, message, cancelTitle, otherTitle, false, std::nullopt, contentView, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title, const Text& message,
    const Text& cancelTitle, const Text& otherTitle, bool buttonsShouldStack, const ViewPtr& contentView,
    Completion completion)
{
    return shown(initWithTitle(
        title, message, cancelTitle, otherTitle, buttonsShouldStack, std::nullopt, contentView, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title, const Text& message,
    const Text& cancelTitle, const Texts& otherTitles, const ViewPtr& contentView, Completion completion)
{
    return shown(initWithTitle(
        title, message, cancelTitle, otherTitles, false, std::nullopt, contentView, std::move(completion)));
}

std::shared_ptr<KWAlertView> KWAlertView::showAlertWithTitle(const Text& title, const Text& message,
    const Text& cancelTitle, const Texts& otherTitles, const Text& isTransform, Completion completion)
{
    return shown(
        initWithTitle(title, message, cancelTitle, otherTitles, false, isTransform, nullptr, std::move(completion)));
}

// --- Initialisers ---

std::shared_ptr<KWAlertView> KWAlertView::initWithTitle(const Text& title, const Text& message, const Text& cancelTitle,
    const Texts& otherTitles, bool buttonsShouldStack, const Text& isTransform, const ViewPtr& contentView,
    Completion completion)
{
    // Token lets make_shared reach the constructor while keeping creation to code that can name a
    // Token.
    auto alert = std::make_shared<KWAlertView>(Token {});
    alert->build(Look::Default, title, message, cancelTitle, otherTitles, buttonsShouldStack, isTransform, contentView,
        std::move(completion));
    return alert;
}

std::shared_ptr<KWAlertView> KWAlertView::initWithTitle(const Text& title, const Text& message, const Text& cancelTitle,
    const Text& otherTitle, bool buttonsShouldStack, const Text& isTransform, const ViewPtr& contentView,
    Completion completion)
{
    return initWithTitle(title, message, cancelTitle, wrapTitle(otherTitle), buttonsShouldStack, isTransform,
        contentView, std::move(completion));
}

std::shared_ptr<KWAlertView> KWAlertView::initWithTitleUpdateStyle(const Text& title, const Text& message,
    const Text& cancelTitle, const Texts& otherTitles, bool buttonsShouldStack, const Text& isTransform,
    const ViewPtr& contentView, Completion completion)
{
    auto alert = std::make_shared<KWAlertView>(Token {});
    alert->build(Look::Update, title, message, cancelTitle, otherTitles, buttonsShouldStack, isTransform, contentView,
        std::move(completion));
    return alert;
}

std::shared_ptr<KWAlertView> KWAlertView::initWithTitleUpdateStyle(const Text& title, const Text& message,
    const Text& cancelTitle, const Text& otherTitle, bool buttonsShouldStack, const Text& isTransform,
    const ViewPtr& contentView, Completion completion)
{
    return initWithTitleUpdateStyle(title, message, cancelTitle, wrapTitle(otherTitle), buttonsShouldStack, isTransform,
        contentView, std::move(completion));
}

// --- Geometry of the screen ---

std::shared_ptr<ui::Window> KWAlertView::windowWithLevel(double level)
{
    for (const auto& window : ui::Application::shared().windows())
        if (window->windowLevel() == level)
            return window;
    return nullptr;
}

// Chooses the area the alert covers and is centred in. The first choice is the first subview of
// the application's first window, then a window of normal level, then the screen. Bounds are used
// throughout, so the result is in the chosen view's own coordinates, not its position in a parent.
// It is worked out afresh at each call because rotation can change it.
ui::Rect KWAlertView::referenceFrame()
{
    auto windows = ui::Application::shared().windows();
    std::shared_ptr<ui::Window> first = windows.empty() ? ui::Application::shared().keyWindow() : windows.front();
    if (first && !first->subviews().empty())
        return first->subviews().front()->bounds();
    if (auto normal = windowWithLevel(ui::WindowLevelNormal))
        return normal->bounds();
    return ui::Screen::main().bounds();
}

// The screen stands in for the window once releaseWindow has dropped it.
double KWAlertView::alertWindowHeight() const
{
    return alertWindow_ ? alertWindow_->bounds().height() : ui::Screen::main().bounds().height();
}

// --- Building ---

void KWAlertView::addSeparator(const ui::Rect& frame)
{
    auto line = std::make_shared<ui::Layer>();
    line->setFrame(frame);
    line->setBackgroundColor(kSeparatorColor);
    alertView_->layer().addSublayer(line);
}

void KWAlertView::build(Look look, const Text& title, const Text& message, const Text& cancelTitle,
    const Texts& otherTitles, bool buttonsShouldStack, const Text& isTransform, const ViewPtr& contentView,
    Completion completion)
{
    ui::assertMainThread();
    look_ = look;
    const bool update = look == Look::Update;
    const double boxWidth = update ? kUpdateAlertWidth : kAlertWidth;

    // 1. The window of the alert, above everything else.
    alertWindow_ = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    alertWindow_->setWindowLevel(ui::WindowLevelAlert);
    alertWindow_->setBackgroundColor(ui::Color::clear());
    // The window takes the alert as its root when the alert first shows: the two hold each
    // other from then until the alert closes, so an alert that never shows is not kept.
    const ui::Rect reference = referenceFrame();
    // Given before any turn is applied, because a frame is seen through the view's transform and
    // setting it on a turned view would give other bounds.
    view()->setFrame(reference);

    // 2. The backdrop, turned with the root view for landscape.
    backgroundView_ = std::make_shared<ui::View>(reference);
    // Compared as text: none or a word other than these two leaves the alert upright. "left" turns
    // it by plus a quarter circle, "right" by minus a quarter.
    if (isTransform == "left" || isTransform == "right") {
        const double angle = isTransform == "left" ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        view()->setTransform(ui::AffineTransform::rotation(angle));
        backgroundView_->setTransform(ui::AffineTransform::rotation(angle));
    }
    // The strength of the dimming lies in the colour's 0.25, so the view's own alpha can simply
    // run from 0 to 1 in showBackgroundView and back to 0 on closing.
    backgroundView_->setBackgroundColor(ui::Color::white(0, 0.25));
    backgroundView_->setAlpha(0);
    view()->addSubview(backgroundView_);

    // 3. The box.
    alertView_ = std::make_shared<ui::View>();
    alertView_->setBackgroundColor(update ? kUpdateBackground : ui::Color::whiteColor());
    alertView_->layer().setCornerRadius(8);
    alertView_->layer().setOpacity(0.95);
    // Needed for the rounded corners: the update look's header reaches the top edge and both
    // sides, and would cover the corners if the box did not clip.
    alertView_->setClipsToBounds(true);
    view()->addSubview(alertView_);

    // 4. The header of the update look and the title.
    double y = 0;
    double lastBottom = 0; // of the title, the heading and the content view
    if (update) {
        auto header = std::make_shared<ui::ImageView>(ui::Rect(0, 0, boxWidth, 70));
        header->setImage(ui::Image::named("updateipa_image2.png"));
        header->setBackgroundColor(kUpdateRed);
        alertView_->addSubview(header);
        auto badge = std::make_shared<ui::ImageView>(ui::Rect(65, 15, 170, 40));
        badge->setImage(ui::Image::named("updateipa_image.png"));
        badge->setTag(kUpdateBadgeTag);
        alertView_->addSubview(badge);

        titleLabel_ = makeTextLabel(ui::Rect(9, 20, 282, 44), ui::Font::boldSystemFont(17), ui::Color::whiteColor(),
            ui::TextAlignment::Center, title.value_or(std::string()));
        alertView_->addSubview(titleLabel_);
        const ui::Rect titleFrame = titleLabel_->frame();

        auto heading = std::make_shared<ui::Label>(ui::Rect(18, titleFrame.y() + 50, 264, 40));
        heading->setFont(ui::Font::boldSystemFont(15));
        heading->setTextColor(kUpdateInk);
        heading->setText(PublicUtil::multiLanguageString("alert.button.update.tit"));
        heading->setTag(kUpdateHeadingTag);
        alertView_->addSubview(heading);

        // Where the next item goes, measured from the title. With a title 21 high the heading
        // spans 70 to 110, y becomes 20 + 21 + 30 + 40 = 111, and lastBottom is the largest of 70,
        // 41 and 110, so 110.
        y = titleFrame.y() + titleFrame.height() + 30 + 40;
        lastBottom = std::max({ 70.0, titleFrame.maxY(), heading->frame().maxY() });
    } else {
        titleLabel_ = makeTextLabel(ui::Rect(9, 10, 252, 44), ui::Font::boldSystemFont(17), ui::Color::black(),
            ui::TextAlignment::Center, title.value_or(std::string()));
        alertView_->addSubview(titleLabel_);
        const ui::Rect titleFrame = titleLabel_->frame();
        y = titleFrame.y() + titleFrame.height() + kSpacing;
        lastBottom = titleFrame.maxY();
    }

    // 5. The caller's view, centred.
    if (contentView) {
        contentView_ = contentView;
        // The view's size must be set before the alert is made, since it is read here and kept.
        // The frame first puts the view at height y, then the centre moves it sideways only.
        ui::Size size = contentView->frame().size;
        contentView->setFrame(ui::Rect(0, y, size.width, size.height));
        contentView->setCenter({ boxWidth / 2, contentView->center().y });
        alertView_->addSubview(contentView);
        lastBottom = std::max(lastBottom, contentView->frame().maxY());
        y = y + size.height + kSpacing;
    }

    // 6, 7. The message, scrolling inside what room the screen leaves it.
    const size_t otherCount = otherTitles ? otherTitles->size() : 0;
    // A missing message makes no scroll view at all, and step 8 tests for that. An empty string
    // still makes one.
    if (message) {
        const double x = update ? 18 : 9;
        const double width = update ? 264 : 252;
        messageScrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(x, y, width, 44));
        messageScrollView_->setScrollEnabled(true);
        messageLabel_ = makeTextLabel(ui::Rect(0, 0, width, 44), ui::Font::systemFont(15), ui::Color::black(),
            update ? ui::TextAlignment::Left : ui::TextAlignment::Center, *message);
        // The content keeps the label's full height while the frame below may be cut shorter; that
        // difference is what makes a long message scroll.
        messageScrollView_->setContentSize(messageLabel_->frame().size);
        messageScrollView_->addSubview(messageLabel_);
        alertView_->addSubview(messageScrollView_);

        double buttonArea = kButtonAreaRow;
        // Stacked buttons reserve a row each. A cancel title with two others gives 44.5 + 2 * 44.5
        // = 133.5, against 44.5 for the single row of an alert that does not stack.
        if (buttonsShouldStack)
            buttonArea = (cancelTitle ? kButtonAreaRow : kSeparatorHeight) + kButtonAreaRow * double(otherCount);
        ui::Rect scrollFrame = messageScrollView_->frame();
        // The message takes its own height or what is left of the window below its top edge,
        // whichever is smaller. In a window 600 high, with the message starting at 60 and one row
        // of 44.5, that is 495.5 less kMessageCapMargin.
        scrollFrame.size.height = std::min(
            messageLabel_->frame().height(), alertWindowHeight() - scrollFrame.y() - buttonArea - kMessageCapMargin);
        messageScrollView_->setFrame(scrollFrame);
    }

    // 8. Where the buttons begin. Without a message they keep the spacing they would have
    // below one, under the last thing placed.
    if (update) {
        // No line is drawn in the update look, but its thickness is still counted in the gap, with
        // spacing on both sides of it.
        buttonsY_ = (messageScrollView_ ? messageScrollView_->frame().maxY() : lastBottom) + kSpacing + kSeparatorHeight
            + kSpacing;
    } else if (messageScrollView_) {
        const double separatorY = messageScrollView_->frame().maxY() + kSpacing;
        addSeparator(ui::Rect(0, separatorY, kAlertWidth, kSeparatorHeight));
        buttonsY_ = separatorY + kSeparatorHeight;
    } else {
        buttonsY_ = lastBottom + kSpacing + kSeparatorHeight;
    }

    // 9. The buttons: cancel first, then the others in order.
    buttonsShouldStack_ = buttonsShouldStack;
    // A cancel title of none still gives a button, named with the ok title, so the box has at
    // least one way to be closed. Adding it first also makes it index 0 and fills cancelButton_,
    // which the placing of the later buttons relies on.
    const std::string cancel = cancelTitle.value_or(okTitle());
    update ? addButtonWithTitleStyle(cancel) : addButtonWithTitle(cancel);
    if (otherTitles)
        for (const auto& other : *otherTitles)
            update ? addButtonWithTitleStyle(other) : addButtonWithTitle(other);

    // 10. Size and centre the box.
    alertView_->setBounds(ui::Rect(0, 0, boxWidth, 150));
    completion_ = std::move(completion);
    resizeViews();
    alertView_->setCenter(centerWithFrame(referenceFrame()));
    if (update) {
        ui::Rect frame = alertView_->frame();
        // Added after the centring, so the top edge stays put and the extra 20 goes below the
        // buttons.
        frame.size.height += 20;
        alertView_->setFrame(frame);
    }

    // 11. The keyboard moves the box out of its way.
    auto& centre = foundation::NotificationCenter::defaultCenter();
    // A strong reference in these handlers would keep the alert alive for as long as the
    // notification centre held them, and the destructor that removes them would not run.
    std::weak_ptr<KWAlertView> weak = std::static_pointer_cast<KWAlertView>(sharedController());
    centre.addObserver(
        ui::Keyboard::willShowNotification, nullptr,
        [weak](const foundation::Notification& n) {
            if (auto self = weak.lock())
                self->keyboardWillShown(n);
        },
        this);
    centre.addObserver(
        ui::Keyboard::willHideNotification, nullptr,
        [weak](const foundation::Notification& n) {
            if (auto self = weak.lock())
                self->keyboardWillHide(n);
        },
        this);
}

// Derives the height of the box from its contents: each counted subview adds its height and one
// spacing, then the buttons add their rows. Buttons are left out of the loop by exact type,
// because two of them may share a row and would be counted twice. A subclass of ui::Button is not
// left out, and tags above 4000 mark views that take no height of their own.
void KWAlertView::resizeViews()
{
    double total = 0;
    for (const auto& subview : alertView_->subviews()) {
        if (subview->tag() > 4000 || typeid(*subview) == typeid(ui::Button))
            continue;
        total += subview->frame().height() + kSpacing;
    }
    if (!buttons_.empty()) {
        // Two buttons without stacking add one row, three add three rows, and two that are stacked
        // add two. This has to match the placing done by the methods that add buttons.
        if (buttonsShouldStack_ || buttons_.size() > 2)
            total += kButtonHeight * double(buttons_.size());
        else
            total += kButtonHeight;
    }
    ui::Rect bounds = alertView_->bounds();
    // The box never grows taller than the window, or than the screen if the window is gone.
    bounds.size.height = std::min(total + kSpacing, alertWindowHeight());
    // Height changes about the centre; keep the origin as the frame has it.
    ui::Rect frame = alertView_->frame();
    frame.size.height = bounds.height();
    alertView_->setFrame(frame);
}

// --- Buttons ---

std::shared_ptr<ui::Button> KWAlertView::genericButton()
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::clear());
    button->titleLabel().setFont(ui::Font::systemFont(17));
    button->titleLabel().setAdjustsFontSizeToFitWidth(true);
    button->setTitleEdgeInsets({ 2, 2, 2, 2 });
    button->setTitleColor(kButtonTitleColor, ui::ControlState::Normal);
    button->setTitleColor(kButtonTitleColor, ui::ControlState::Highlighted);
    std::weak_ptr<KWAlertView> weak = std::static_pointer_cast<KWAlertView>(sharedController());
    button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& sender, const ui::Event*) {
        if (auto self = weak.lock())
            self->dismiss(dynamic_cast<ui::Button*>(&sender));
    });
    button->addTarget(this, &KWAlertView::setBackgroundColorForButton,
        ui::ControlEvent::TouchDown | ui::ControlEvent::TouchDragEnter);
    button->addTarget(this, &KWAlertView::clearBackgroundColorForButton, ui::ControlEvent::TouchDragExit);
    return button;
}

void KWAlertView::clearBackgroundColorForButton(ui::Button* button)
{
    if (button)
        button->setBackgroundColor(ui::Color::clear());
}

// Places a button by how many came before it and returns its index in buttons_. Indexes follow the
// order of adding, not the order on screen: cancel is 0 even when it is the lowest row. A later
// button can move the earlier ones, so frames are not final until the last one is added.
int64_t KWAlertView::addButtonWithTitle(const std::string& title)
{
    auto button = genericButton();
    button->setTitle(title, ui::ControlState::Normal);
    if (!cancelButton_) {
        cancelButton_ = button;
        button->titleLabel().setFont(ui::Font::boldSystemFont(17));
        button->setFrame(ui::Rect(0, buttonsY_, kAlertWidth, kButtonHeight));
    } else if (buttonsShouldStack_) {
        // The cancel button stays at the bottom, the others above it in order.
        otherButton_ = button;
        button->titleLabel().setFont(ui::Font::systemFont(17));
        // The new button takes the place of cancel and cancel moves down a row. Starting with
        // cancel at 100, the first other goes to 100 and cancel to 100 + kButtonHeight; the second
        // goes there and cancel to 100 + 2 * kButtonHeight.
        const ui::Rect cancelFrame = cancelButton_->frame();
        button->setFrame(cancelFrame);
        const double y = cancelFrame.y() + kButtonHeight;
        cancelButton_->setFrame(ui::Rect(0, y, kAlertWidth, kButtonHeight));
        addSeparator(ui::Rect(0, y, kAlertWidth, kSeparatorHeight));
    } else if (buttons_.size() == 1) {
        verticalLine_ = std::make_shared<ui::Layer>();
        verticalLine_->setFrame(ui::Rect(kAlertWidth / 2, buttonsY_, kSeparatorHeight, kButtonHeight));
        verticalLine_->setBackgroundColor(kSeparatorColor);
        alertView_->layer().addSublayer(verticalLine_);
        otherButton_ = button;
        button->setFrame(ui::Rect(kAlertWidth / 2, buttonsY_, kAlertWidth / 2, kButtonHeight));
        cancelButton_->setFrame(ui::Rect(0, buttonsY_, kAlertWidth / 2, kButtonHeight));
        // Cancel was made bold for standing alone; beside a second button it gets the regular
        // weight.
        cancelButton_->titleLabel().setFont(ui::Font::systemFont(17));
    } else {
        auto last = buttons_.back();
        last->titleLabel().setFont(ui::Font::systemFont(17));
        if (buttons_.size() == 2) {
            // Side by side no longer fits: one row each.
            if (verticalLine_)
                verticalLine_->removeFromSuperlayer();
            addSeparator(ui::Rect(0, buttonsY_ + kButtonHeight, kAlertWidth, kSeparatorHeight));
            buttons_[1]->setFrame(ui::Rect(0, buttonsY_ + kButtonHeight, kAlertWidth, kButtonHeight));
            cancelButton_->setFrame(ui::Rect(0, buttonsY_, kAlertWidth, kButtonHeight));
        }
        // Read after the move above. For the third button, last is buttons_[1], which has just
        // gone to the second row, so the new one lands at buttonsY_ + 2 * kButtonHeight. Reading
        // it earlier would give the shared row and put the new button on top of another.
        button->setFrame(ui::Rect(0, last->frame().y() + kButtonHeight, kAlertWidth, kButtonHeight));
    }
    alertView_->addSubview(button);
    buttons_.push_back(button);
    return int64_t(buttons_.size()) - 1;
}

// Follows the same cases as addButtonWithTitle and keeps the same indexes, but draws filled,
// rounded buttons and needs no separators between them.
int64_t KWAlertView::addButtonWithTitleStyle(const std::string& title)
{
    auto button = genericButton();
    button->setTitle(title, ui::ControlState::Normal);
    button->setBackgroundColor(kUpdateRed);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    button->layer().setCornerRadius(4);
    button->layer().setMasksToBounds(true);
    if (!cancelButton_) {
        cancelButton_ = button;
        button->titleLabel().setFont(ui::Font::boldSystemFont(17));
        button->setFrame(ui::Rect(27, buttonsY_, 246, kButtonHeight));
    } else if (buttonsShouldStack_) {
        otherButton_ = button;
        button->titleLabel().setFont(ui::Font::systemFont(17));
        const ui::Rect cancelFrame = cancelButton_->frame();
        button->setFrame(cancelFrame);
        cancelButton_->setFrame(ui::Rect(0, cancelFrame.y() + kButtonHeight, kUpdateAlertWidth, kButtonHeight));
    } else if (buttons_.size() == 1) {
        otherButton_ = button;
        // The pair leaves a gap of 10: cancel spans 20 to 145 and the other 155 to 280. Cancel
        // also turns white with dark text, which leaves the other as the filled red one.
        button->setFrame(ui::Rect(155, buttonsY_, 125, kButtonHeight));
        cancelButton_->setFrame(ui::Rect(20, buttonsY_, 125, kButtonHeight));
        cancelButton_->titleLabel().setFont(ui::Font::systemFont(17));
        cancelButton_->setTitleColor(kUpdateInk, ui::ControlState::Normal);
        cancelButton_->setBackgroundColor(ui::Color::whiteColor());
    } else {
        auto last = buttons_.back();
        last->titleLabel().setFont(ui::Font::systemFont(17));
        if (buttons_.size() == 2) {
            if (verticalLine_)
                verticalLine_->removeFromSuperlayer();
            buttons_[1]->setFrame(ui::Rect(0, buttonsY_ + kButtonHeight, kUpdateAlertWidth, kButtonHeight));
            cancelButton_->setFrame(ui::Rect(0, buttonsY_, kUpdateAlertWidth, kButtonHeight));
        }
        button->setFrame(ui::Rect(0, last->frame().y() + kButtonHeight, kUpdateAlertWidth, kButtonHeight));
    }
    alertView_->addSubview(button);
    buttons_.push_back(button);
    return int64_t(buttons_.size()) - 1;
}

void KWAlertView::setTapToDismissEnabled(bool enabled)
{
    if (tap_)
        tap_->setEnabled(enabled);
}

// Measures text in half-width columns: UTF-16 units from 4E01 to 9FFE count two, the rest one.
// "ab" followed by U+4E2D gives 1 + 1 + 2 = 4. A character outside the basic plane is two
// surrogates of one each, so it gives 2.
int64_t KWAlertView::convertToInt(const std::string& text)
{
    int64_t width = 0;
    for (char16_t unit : texttools::toUtf16(text))
        width += unit >= 0x4E01 && unit <= 0x9FFE ? 2 : 1;
    return width;
}

// --- Showing ---

void KWAlertView::show()
{
    KWAlertViewStack::sharedInstance().push(std::static_pointer_cast<KWAlertView>(sharedController()));
}

// Takes the view off its window without closing: the completion does not run, the alert stays in
// the stack and the window is kept. showInternal can add the view back.
void KWAlertView::hide()
{
    if (isViewLoaded())
        view()->removeFromSuperview();
}

void KWAlertView::showInternal()
{
    // The window is dropped when the alert closes, so a closed alert is not shown again.
    if (!alertWindow_)
        return;
    if (alertWindow_->rootViewController().get() != this) {
        // The window fits its root's view to itself; the alert keeps its own frame.
        const ui::AffineTransform turn = view()->transform();
        // With a turn in place, frame would give the box around the turned view. The turn is
        // lifted to read the true frame, the window takes the root and may resize it, and then
        // frame and turn are put back in that order.
        view()->setTransform(ui::AffineTransform::identity());
        const ui::Rect frame = view()->frame();
        alertWindow_->setRootViewController(sharedController());
        view()->setFrame(frame);
        view()->setTransform(turn);
    } else {
        // The window already has this alert as its root, as after hide, so only the view has to
        // return to it.
        alertWindow_->addSubview(view());
    }
    alertWindow_->makeKeyAndVisible();
    visible_ = true;
    showBackgroundView();
    showAlertAnimation();
}

void KWAlertView::showBackgroundView()
{
    auto backdrop = backgroundView_;
    ui::View::animate(kShowDuration, [backdrop] { backdrop->setAlpha(1); });
}

// Shrinks the box from 1.2 times its size through 1.05 at half time to its real size. The last
// value is kept after the end, and being a scale of 1 it leaves the box as laid out.
void KWAlertView::showAlertAnimation()
{
    auto animation = std::make_shared<ui::KeyframeAnimation>("transform");
    animation->values = { ui::AffineTransform::scale(1.2, 1.2), ui::AffineTransform::scale(1.05, 1.05),
        ui::AffineTransform::scale(1.0, 1.0) };
    animation->keyTimes = { 0, 0.5, 1 };
    animation->duration = kShowDuration;
    animation->fillMode = ui::FillMode::Forwards;
    animation->removedOnCompletion = false;
    alertView_->layer().addAnimation(animation, "showAlert");
}

// --- Closing ---

void KWAlertView::dismiss()
{
    dismiss(nullptr);
}

void KWAlertView::dismiss(const void* sender)
{
    dismiss(sender, true);
}

void KWAlertView::dismiss(const void* sender, bool animated)
{
    ui::assertMainThread();
    // A second dismissal while the first is under way would run the completion twice.
    if (dismissing_ || !KWAlertViewStack::sharedInstance().contains(this))
        return;
    dismissing_ = true;
    // Stops the keyboard handlers at once, so the box does not jump about while it fades.
    visible_ = false;
    // Captured by the fade and by its end handler, so the alert lives until the animation is over
    // even if its other owners let go.
    auto self = std::static_pointer_cast<KWAlertView>(sharedController());
    auto fade = [self] {
        self->alertView_->setAlpha(0);
        if (self->alertWindow_)
            self->alertWindow_->setAlpha(0);
    };
    if (animated)
        ui::View::animate(kDismissDuration, fade, [self, sender](bool) { self->finishDismiss(sender, true); });
    else {
        fade();
        finishDismiss(sender, false);
    }
}

// Runs when the fade is over. The completion comes first, while the alert is still in the stack
// and has its window, and the stack is examined only after it, so whatever the completion does to
// the stack counts.
void KWAlertView::finishDismiss(const void* sender, bool animated)
{
    auto self = std::static_pointer_cast<KWAlertView>(sharedController());
    if (completion_ && sender) {
        // A tap on the backdrop counts as cancelling but matches no button, so it reports true and
        // -1. The cancel button reports true and 0, the first other button false and 1.
        const bool cancelled = sender == cancelButton_.get() || (tap_ && sender == tap_.get());
        int64_t index = -1;
        for (size_t i = 0; i < buttons_.size(); ++i)
            if (buttons_[i].get() == sender)
                index = int64_t(i);
        // Called through a copy, so the function object survives its own call even if the member
        // changes meanwhile.
        auto completion = completion_;
        completion(cancelled, index);
    }

    auto& stack = KWAlertViewStack::sharedInstance();
    const bool last = stack.alertViews().size() == 1 && stack.alertViews().front() == self;
    if (last) {
        if (mainWindow_) {
            mainWindow_->setTintAdjustmentMode(ui::TintAdjustmentMode::Automatic);
            mainWindow_->setNeedsDisplay();
        }
        auto backdrop = backgroundView_;
        // The last alert gives its window up before the main window becomes key again. When
        // animated this happens after the backdrop has faded, later than the pop below, and the
        // captured pointer keeps the alert alive until then.
        auto done = [self](bool) {
            self->releaseWindow();
            if (self->mainWindow_)
                self->mainWindow_->makeKeyAndVisible();
        };
        if (animated)
            ui::View::animate(
                kDismissDuration, [backdrop] { backdrop->setAlpha(0); }, done);
        else {
            backdrop->setAlpha(0);
            done(true);
        }
    }
    stack.pop(self);
    // Closed behind other alerts: its transparent window goes with it rather than
    // staying in the window list.
    if (!last)
        releaseWindow();
}

// Breaks the cycle in which the window holds the alert as its root and the alert holds the window.
// The local pointer keeps the window valid through these steps, and a second call finds no window
// and returns.
void KWAlertView::releaseWindow()
{
    if (!alertWindow_)
        return;
    auto window = alertWindow_;
    window->setHidden(true);
    window->removeFromSuperview();
    window->setRootViewController(nullptr);
    alertWindow_.reset();
}

// Acts as a tap on that button would, so the completion gets the same arguments. Indexes are those
// returned by the add methods; with two buttons, -1 and 2 are ignored.
void KWAlertView::dismissWithClickedButtonIndex(int64_t index, bool animated)
{
    if (index < 0 || index >= int64_t(buttons_.size()))
        return;
    dismiss(buttons_[size_t(index)].get(), animated);
}

// --- Keyboard and rotation ---

void KWAlertView::keyboardWillShown(const foundation::Notification& notification)
{
    if (!visible_)
        return;
    const double keyboardHeight
        = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::frameBeginKey).height();
    const ui::Rect reference = referenceFrame();
    ui::Rect frame = alertView_->frame();
    // Nothing moves while the box ends above the keyboard. With a reference height of 667 and a
    // keyboard of 258 the limit is 409: a box from 250 to 450 moves to 409 - 200 - 20 = 189 and
    // ends 20 above the keyboard. A repeated notification then finds it clear and leaves it.
    if (reference.height() - keyboardHeight > frame.maxY())
        return;
    frame.origin.y = reference.height() - keyboardHeight - frame.height() - 20;
    auto box = alertView_;
    ui::View::animate(kKeyboardDuration, 0, kKeyboardCurve, [box, frame] { box->setFrame(frame); });
}

void KWAlertView::keyboardWillHide(const foundation::Notification&)
{
    if (!visible_)
        return;
    auto box = alertView_;
    // Computed from the present reference frame rather than from a saved position, so the box is
    // centred properly even if the screen turned while the keyboard was up.
    const ui::Point centre = centerWithFrame(referenceFrame());
    ui::View::animate(kKeyboardDuration, 0, kKeyboardCurve, [box, centre] { box->setCenter(centre); });
}

// Repeats the application's present state, so that the alert's window becoming key does not show
// or hide the status bar.
bool KWAlertView::prefersStatusBarHidden() const
{
    return ui::Application::shared().isStatusBarHidden();
}

ui::InterfaceOrientationMask KWAlertView::supportedInterfaceOrientations() const
{
    return ui::OrientationMask::All;
}

// Only the backdrop is resized. The box keeps the size build gave it and is centred again in the
// new area.
void KWAlertView::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double)
{
    const ui::Rect reference = referenceFrame();
    if (backgroundView_)
        backgroundView_->setFrame(reference);
    if (alertView_)
        alertView_->setCenter(centerWithFrame(reference));
}
