/*
 * Builds pop-ups over a host view. The show functions resolve the host and cover it with a layer;
 * those that build their own box fill it from the top down, with y carrying the next free
 * position, and fix the box's height from the final y. Buttons target the layer itself, whose
 * optionAction passes the tap to the delegate and then hides the layer. The host's subview list is
 * the record of what is showing: hintViewInView searches it and hide takes the layer out of it.
 */
#include "controls/customHintView.h"

#include "components/ClientState.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/TextTools.h"
#include "components/ViewConvenience.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace {

// Grey level 0 is black: at 0.4 opacity it dims the host, at 0.7 it colours text and the tip's
// background.
const ui::Color kDim = ui::Color::white(0, 0.4);
const ui::Color kInk = ui::Color::white(0, 0.7);
const ui::Color kRule = ui::Color::rgba(180 / 255.0, 180 / 255.0, 180 / 255.0, 1);

std::shared_ptr<ui::View> addRule(ui::View& view, const ui::Rect& frame)
{
    return ViewConvenience::drawLineWithRect(view, frame, kRule, ui::Autoresizing::None);
}

// True for the first half of a surrogate pair, the two UTF-16 units that encode one character
// above U+FFFF.
bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// One label per line of the detail, 22 points apart from y on; y ends below the last line.
void addDetailLines(
    ui::View& box, const std::string& detail, size_t lineLength, double width, ui::Color colour, double& y)
{
    for (const auto& line : customHintView::wrapDetail(detail, lineLength)) {
        auto label = std::make_shared<ui::Label>(ui::Rect(15, y, width - 30, 14));
        label->setFont(ui::Font::systemFont(15));
        label->setTextColor(colour);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(line);
        box.addSubview(label);
        // Three lines starting at y = 18 sit at 18, 40 and 62 and leave y at 84.
        y += 22;
    }
}

// Keeps the width the box was built with and sets the height, which is known only after filling.
// In a 320 x 480 host, a box 270 wide and 152 high lands at (25, 164).
void centreBox(ui::View& host, ui::View& box, double height)
{
    const double width = box.frame().width();
    box.setFrame(ui::Rect((host.bounds().width() - width) / 2, (host.bounds().height() - height) / 2, width, height));
}

// The box on the hint and the hint over the host, with the host's editing ended.
void addOnTop(ui::View& host, const std::shared_ptr<customHintView>& hint, const std::shared_ptr<ui::View>& box)
{
    hint->addSubview(box);
    host.addSubview(hint);
    host.endEditing(true);
}

} // namespace

customHintView::customHintView(const ui::Rect& frame)
    : ui::View(frame)
{
}

customHintView::~customHintView() = default;

// When a full line would leave exactly one unit over, it takes one fewer, so the last line gets
// two: with lineLength 14, 15 units split into 13 + 2 and 29 into 14 + 13 + 2. Empty text gives no
// lines.
std::vector<std::string> customHintView::wrapDetail(const std::string& detail, size_t lineLength)
{
    std::vector<std::string> lines;
    const std::u16string units = texttools::toUtf16(detail);
    const size_t length = units.size();
    size_t p = 0;
    while (p < length) {
        size_t n;
        if (p + lineLength < length)
            n = p + lineLength == length - 1 ? lineLength - 1 : lineLength;
        else
            n = length - p;
        // A character outside the basic plane takes two units; keep them on one line.
        if (n > 0 && p + n < length && isHighSurrogate(units[p + n - 1]))
            n += 1;
        // Cutting a pair would hand fromUtf16 half a character; taking its second half too can
        // make a line one unit longer than lineLength.
        lines.push_back(texttools::fromUtf16(std::u16string_view(units).substr(p, n)));
        p += n;
    }
    return lines;
}

// A null host stands for the application window. When that is missing too, the caller gets null
// and shows nothing.
ui::View* customHintView::resolveHost(ui::View* host)
{
    ui::assertMainThread();
    if (host)
        return host;
    if (auto window = ClientState::mainWindow())
        return window.get();
    QNLogWrapper::logError("No application window for the hint");
    return nullptr;
}

// Takes the host's bounds, not its frame, because a subview is placed in its parent's own
// coordinates. The mask keeps the host covered when it is resized.
std::shared_ptr<customHintView> customHintView::makeLayer(ui::View& host, ui::Color colour)
{
    auto layer = std::make_shared<customHintView>(host.bounds());
    layer->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    layer->setBackgroundColor(colour);
    return layer;
}

// The target is this, so the static show functions must call it on the new hint for that hint to
// get the tap. The tag is what the delegate is told: 0 for the first or only button, 1 for the
// second.
std::shared_ptr<ui::Button> customHintView::makeButton(
    const ui::Rect& frame, const std::string& title, const ui::Font& font, int tag)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(kInk);
    button->titleLabel().setFont(font);
    button->setTag(tag);
    button->addTarget(this, &customHintView::optionAction, ui::ControlEvent::TouchUpInside);
    return button;
}

std::shared_ptr<customHintView> customHintView::showHintTipAddTo(ui::View* hostView, const std::string& detail)
{
    ui::View* host = resolveHost(hostView);
    if (!host)
        return nullptr;
    auto hint = makeLayer(*host, ui::Color::clear());
    const double width = host->bounds().width() - 88;
    auto box = std::make_shared<ui::View>();
    box->setBackgroundColor(kInk);
    box->layer().setCornerRadius(5);
    box->setClipsToBounds(true);

    double y = 18;
    addDetailLines(*box, detail, tipLineLength, width, ui::Color::whiteColor(), y);
    // y still at 18 means there were no detail lines. One line gives y = 40 and a height of 50.
    const double height = y == 18 ? 18 : y + 10;
    box->setFrame(
        ui::Rect((host->bounds().width() - width) / 2, (host->bounds().height() - height) / 2, width, height));

    addOnTop(*host, hint, box);
    // The pending hide keeps the tip until then, even when it was dismissed before.
    foundation::dispatchMainAfter(tipDuration, [hint] { hint->hide(); });
    return hint;
}

// Returns the box with height 0; the caller sets the final frame once its buttons are placed. y is
// 22, or 50 below a title, and a detail adds 22 per line plus 14: a title and two lines give 108.
std::shared_ptr<ui::View> customHintView::buildTitledBox(
    ui::View& host, const std::string& title, const ui::Font& titleFont, const std::string& detail, double& y)
{
    const double width = host.bounds().width() - 50;
    auto box = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0));
    box->setBackgroundColor(ui::Color::whiteColor());
    box->layer().setCornerRadius(5);
    box->setClipsToBounds(true);
    y = 22;
    if (!title.empty()) {
        auto label = std::make_shared<ui::Label>(ui::Rect(15, 22, width - 30, 18));
        label->setFont(titleFont);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setTextColor(kInk);
        label->setText(title);
        box->addSubview(label);
        y = 50;
    }
    if (!detail.empty()) {
        addDetailLines(*box, detail, boxLineLength, width, kInk, y);
        y += 14;
    }
    return box;
}

void customHintView::addOptionButtons(
    ui::View& box, double y, double width, const std::string& first, const std::string& second)
{
    box.addSubview(makeButton(ui::Rect(0, y, width / 2, 44), first, ui::Font::systemFont(18), 0));
    box.addSubview(makeButton(ui::Rect(width / 2, y, width / 2, 44), second, ui::Font::boldSystemFont(18), 1));
    // The rules are added after the buttons so that they are drawn in front of them.
    addRule(box, ui::Rect(0, y, width, 0.5));
    addRule(box, ui::Rect(width / 2, y, 0.5, 44));
}

// No delegate is set here, so OK just hides the box unless the caller sets one on the returned
// hint.
std::shared_ptr<customHintView> customHintView::showHintConfirmAddTo(
    ui::View* hostView, const std::string& title, const std::string& detail)
{
    ui::View* host = resolveHost(hostView);
    if (!host)
        return nullptr;
    auto hint = makeLayer(*host, kDim);
    double y = 0;
    auto box = hint->buildTitledBox(*host, title, ui::Font::boldSystemFont(18), detail, y);
    const double width = box->frame().width();
    box->addSubview(hint->makeButton(
        ui::Rect(0, y, width, 44), PublicUtil::multiLanguageString("alert.button.ok"), ui::Font::systemFont(18), 0));
    addRule(*box, ui::Rect(0, y, width, 0.5));
    centreBox(*host, *box, y + 44);
    addOnTop(*host, hint, box);
    return hint;
}

std::shared_ptr<customHintView> customHintView::showHintOptionAddTo(ui::View* hostView, const std::string& title,
    const std::string& detail, customHintViewDelegate* delegate, const std::string& firstOption,
    const std::string& secondOption)
{
    ui::View* host = resolveHost(hostView);
    if (!host)
        return nullptr;
    auto hint = makeLayer(*host, kDim);
    double y = 0;
    auto box = hint->buildTitledBox(*host, title, ui::Font::named("STHeitiSC-Medium", 18), detail, y);
    hint->addOptionButtons(*box, y, box->frame().width(), firstOption, secondOption);
    hint->setDelegate(delegate);
    centreBox(*host, *box, y + 44);
    addOnTop(*host, hint, box);
    return hint;
}

std::shared_ptr<customHintView> customHintView::showHintInputOptionAddTo(ui::View* hostView, const std::string& title,
    const std::string& detail, customHintViewDelegate* delegate, const std::string& firstOption,
    const std::string& secondOption)
{
    ui::View* host = resolveHost(hostView);
    if (!host)
        return nullptr;
    auto hint = makeLayer(*host, kDim);
    double y = 0;
    auto box = hint->buildTitledBox(*host, title, ui::Font::named("STHeitiSC-Medium", 18), detail, y);
    const double width = box->frame().width();

    auto field = std::make_shared<ui::TextField>(ui::Rect(15, y, width - 30, 30));
    field->setFont(ui::Font::systemFont(15));
    field->setBorderStyle(ui::TextBorderStyle::None);
    field->layer().setBorderWidth(0.5);
    field->layer().setBorderColor(kRule);
    // With border style None, this empty view, 10 points wide, keeps the text off the left border.
    field->setLeftView(std::make_shared<ui::View>(ui::Rect(0, 0, 10, 30)));
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    field->setPlaceholder("我是...");
    field->setTextColor(kInk);
    box->addSubview(field);
    // optionAction reads the typed text through this member; in the other kinds of pop-up it stays
    // null.
    hint->inputTextField_ = field;

    // The field is 30 high with 15 points below it, hence y + 45. With y = 108 the box is 197
    // high, and in a host 480 high its top is at (480 - 216 - 197) / 2 = 33.5.
    hint->addOptionButtons(*box, y + 45, width, firstOption, secondOption);
    hint->setDelegate(delegate);
    const double height = y + 45 + 44;
    // Centred in what a keyboard leaves of the host.
    box->setFrame(ui::Rect(
        (host->bounds().width() - width) / 2, (host->bounds().height() - keyboardHeight - height) / 2, width, height));
    // Unlike addOnTop, this does not end the host's editing.
    hint->addSubview(box);
    host->addSubview(hint);
    // The field takes the keyboard once the pop-up is on screen.
    std::weak_ptr<ui::TextField> weakField = field;
    // The weak reference does not prolong the field's life if the pop-up closes first, and the
    // window check skips a field that is no longer on screen.
    foundation::dispatchMain([weakField] {
        if (auto f = weakField.lock(); f && f->window())
            f->becomeFirstResponder();
    });
    return hint;
}

// The caller's view keeps its own frame and is not centred; null leaves just the dimming layer. No
// button is added here, so the caller ends it with hide or dismissHintInView.
std::shared_ptr<customHintView> customHintView::showHintAddTo(
    ui::View* hostView, const std::shared_ptr<ui::View>& customView)
{
    ui::View* host = resolveHost(hostView);
    if (!host)
        return nullptr;
    auto hint = makeLayer(*host, kDim);
    if (customView) {
        customView->layer().setCornerRadius(5);
        customView->setClipsToBounds(true);
        hint->addSubview(customView);
    }
    host->addSubview(hint);
    return hint;
}

// Removes one pop-up per call, so stacked ones need repeated calls. Pass the host the pop-up was
// shown on, since only its direct subviews are searched.
void customHintView::dismissHintInView(ui::View* host)
{
    if (auto hint = hintViewInView(host))
        hint->hide();
}

std::shared_ptr<customHintView> customHintView::hintViewInView(ui::View* hostView)
{
    ui::View* host = resolveHost(hostView);
    if (!host)
        return nullptr;
    // Later subviews lie in front, so the search from the end meets the topmost pop-up first.
    const auto& subviews = host->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto hint = std::dynamic_pointer_cast<customHintView>(*it))
            return hint;
    return nullptr;
}

// A tip dismissed by hand still gets its timed hide later; the superview check turns that call
// into nothing.
void customHintView::hide()
{
    if (superview())
        removeFromSuperview();
}

// The delegate is told while the pop-up is still on the host and may hide it itself, as the hide
// below then does nothing. The message stays unset for a box without a text field.
void customHintView::optionAction(ui::Button* sender)
{
    auto keep = sharedFromThis(); // hiding drops the host's reference
    if (auto listener = delegate_.lock()) {
        std::optional<std::string> message;
        if (inputTextField_)
            message = inputTextField_->text();
        listener->hintView(*this, sender ? sender->tag() : 0, message);
    }
    hide();
}
