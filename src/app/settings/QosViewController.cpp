/*
 * Builds the quality-of-service screen in code and lets the user pick a delay kind, a marking
 * scheme and a number each for video and audio. The first two are chosen on pushed list screens
 * that answer through callbacks; the numbers are typed into an alert and checked by acceptedValue.
 * The labels hold the state, and each scheme has its own value group with its own labels, so
 * switching schemes keeps the numbers entered for the other. buildLayout must run before any
 * handler, as it creates the labels and buttons they use.
 */
#include "app/settings/QosViewController.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/QoSDelayViewController.h"
#include "app/settings/QosSettingViewController.h"
#include "components/PublicUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace {

std::string infoText(const char* key)
{
    const auto value = foundation::Bundle::main().infoValue(key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Empty text passes as well. shouldChangeCharactersInRange relies on that to allow deletions,
// while acceptedValue tests for empty text itself.
bool allDigits(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::shared_ptr<QosViewController> QosViewController::fromStoryboard()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasStoryboard(kStoryboard))
        factory.registerController(kStoryboard, kIdentifier, [] { return std::make_shared<QosViewController>(); });
    return std::dynamic_pointer_cast<QosViewController>(factory.instantiateViewController(kStoryboard, kIdentifier));
}

QosViewController::QosViewController() = default;

QosViewController::~QosViewController() = default;

std::optional<std::string> QosViewController::acceptedValue(const std::string& typed, int limit)
{
    // Digits only; a long run of zeros or digits is still compared without overflow.
    if (typed.empty() || !allDigits(typed))
        return std::nullopt;
    // Leading zeros are dropped for the comparison only: "007" is compared as 7, passes a limit of
    // 7 and is returned as "007".
    const auto first = typed.find_first_not_of('0');
    // Text made of zeros alone has no other digit to start from, so it counts as a single "0".
    const std::string significant = first == std::string::npos ? "0" : typed.substr(first);
    // The length test comes first and keeps std::stoi to three digits at most, so it cannot
    // overflow. With a limit of 63, "1000" fails on length and "64" on value.
    if (significant.size() > 3 || std::stoi(significant) > limit)
        return std::nullopt;
    return typed;
}

void QosViewController::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    // The handlers and accessors depend on the views made here, so this has to come before any
    // interaction.
    buildLayout();
    ViewControllerCustom::createBackItem(*this);
}

void QosViewController::viewWillAppear(bool animated)
{
    MineSuperVC::viewWillAppear(animated);
    getQoSconfiguration();
}

// The storyboard's layout: the delay and scheme rows, then the value group of the scheme.
void QosViewController::buildLayout()
{
    auto& root = *view();
    const double width = root.bounds().size.width;
    // Adds one 44-point row to the parent, with y counted from the parent's top. The label and
    // button are handed back through the reference parameters, which is how the members get
    // filled.
    auto row = [&](double y, const std::string& name, std::shared_ptr<ui::Label>& value, std::shared_ptr<ui::Button>& button,
                   ui::View& parent) {
        auto title = std::make_shared<ui::Label>(ui::Rect { 15, y, 150, 44 });
        title->setText(name);
        // Starts where the title ends and leaves 30 points free on the right: on a 375-point
        // screen it is 180 wide and ends at 345.
        value = std::make_shared<ui::Label>(ui::Rect { 165, y, width - 195, 44 });
        value->setTextAlignment(ui::TextAlignment::Right);
        value->setTextColor(ui::Color::rgb255(153, 153, 153));
        // The button spans the whole row and is added last, above both labels, so a tap anywhere
        // on the row reaches it.
        button = std::make_shared<ui::Button>(ui::Rect { 0, y, width, 44 });
        parent.addSubview(title);
        parent.addSubview(value);
        parent.addSubview(button);
    };
    const double barBottom = NavigationbarHeight();
    // Two 44-point rows give the height of 88. The block ends 108 points below the bar, and the
    // value groups start at 128, which leaves a gap of 20.
    auto top = std::make_shared<ui::View>(ui::Rect { 0, barBottom + 20, width, 88 });
    top->setBackgroundColor(ui::Color::rgb255(255, 255, 255));
    root.addSubview(top);
    row(0, "Delay", delayType_, qosdelayBtn_, *top);
    row(44, "QoS", qostype_, qosTypeBtn_, *top);
    delayType_->setText(infoText("Setting.delaynormal"));
    qostype_->setText("IP Precedence");
    qosdelayBtn_->addTarget(this, &QosViewController::qosTypeBtnMethod, ui::ControlEvent::TouchUpInside);
    qosTypeBtn_->addTarget(this, &QosViewController::qostypeMethod, ui::ControlEvent::TouchUpInside);

    // Both groups get the same frame, so they take each other's place and just one may be visible
    // at a time.
    for (auto* group : { &precedenceView_, &diffservView_ }) {
        *group = std::make_shared<ui::View>(ui::Rect { 0, barBottom + 128, width, 88 });
        (*group)->setBackgroundColor(ui::Color::rgb255(255, 255, 255));
        root.addSubview(*group);
    }
    row(0, "Video", pvideoLb_, pvideoBtn_, *precedenceView_);
    row(44, "Audio", paudioLb_, paudioBtn_, *precedenceView_);
    row(0, "Video", dvideoLb_, dvideoBtn_, *diffservView_);
    row(44, "Audio", daudioLb_, daudioBtn_, *diffservView_);
    for (auto* label : { &pvideoLb_, &paudioLb_, &dvideoLb_, &daudioLb_ })
        (*label)->setText("0");
    // Matches the "IP Precedence" text set above; the starting scheme and the visible group have
    // to agree.
    diffservView_->setHidden(true);
    for (auto* button : { &pvideoBtn_, &paudioBtn_, &dvideoBtn_, &daudioBtn_ })
        (*button)->addTarget(this, &QosViewController::buttonMethod, ui::ControlEvent::TouchUpInside);
}

void QosViewController::qosTypeBtnMethod()
{
    auto list = QoSDelayViewController::fromStoryboard();
    if (!list || !navigationController())
        return;
    // The callback stores a DelegateRef and locks it when called, so it does nothing if this
    // screen can no longer be reached.
    ui::DelegateRef<QosViewController> self(this);
    list->setBackBlock([self](const std::string& kind) {
        // The kind is translated back into the bundle's wording, so the label shows the same text
        // as the tapped row.
        if (auto screen = self.lock())
            screen->delayType_->setText(infoText(kind == QoSDelayViewController::kNormal ? "Setting.delaynormal" : "Setting.lowdelay"));
    });
    navigationController()->pushViewController(list, true);
}

void QosViewController::qostypeMethod()
{
    auto list = QosSettingViewController::fromStoryboard();
    if (!list || !navigationController())
        return;
    ui::DelegateRef<QosViewController> self(this);
    list->setBackBlock([self](const std::string& kind) {
        auto screen = self.lock();
        if (!screen)
            return;
        // The one comparison drives the label and both groups, which keeps the scheme name and the
        // visible group in step.
        const bool precedence = kind == "IP Precedence";
        screen->qostype_->setText(precedence ? "IP Precedence" : "Diffserv");
        screen->precedenceView_->setHidden(!precedence);
        screen->diffservView_->setHidden(precedence);
    });
    navigationController()->pushViewController(list, true);
}

// Serves all four value buttons. The sender's address selects the label to fill, the alert title
// and the upper limit; a sender that is none of the four is ignored.
void QosViewController::buttonMethod(ui::Button* sender)
{
    std::shared_ptr<ui::Label> target;
    bool video = false;
    int limit = 0;
    if (sender == pvideoBtn_.get()) {
        target = pvideoLb_, video = true, limit = kPrecedenceMax;
    } else if (sender == paudioBtn_.get()) {
        target = paudioLb_, limit = kPrecedenceMax;
    } else if (sender == dvideoBtn_.get()) {
        target = dvideoLb_, video = true, limit = kDiffservMax;
    } else if (sender == daudioBtn_.get()) {
        target = daudioLb_, limit = kDiffservMax;
    } else {
        return;
    }
    auto alert = std::make_shared<ui::AlertController>(
        PublicUtil::multiLanguageString(video ? "alert.button.video" : "alert.button.audio"), "");
    ui::DelegateRef<QosViewController> self(this);
    alert->addTextField([self, limit](ui::TextField& field) {
        // The limit also tells the schemes apart: 7 selects the 0-7 hint, any other limit the 0-63
        // hint.
        field.setPlaceholder(infoText(limit == kPrecedenceMax ? "Setting.input0-7" : "Setting.input0-63"));
        field.setKeyboardType(ui::KeyboardType::NumberPad);
        if (auto screen = self.lock())
            field.setDelegate(static_cast<ui::TextFieldDelegate*>(screen.get()));
    });
    alert->addAction({ PublicUtil::multiLanguageString("alert.button.cancel"), ui::AlertController::ActionStyle::Cancel, {} });
    // The alert stores the action, so an action owning the alert would form a cycle and neither
    // would be freed. Weak references avoid that.
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    std::weak_ptr<ui::Label> weakLabel = target;
    alert->addAction({ PublicUtil::multiLanguageString("alert.button.ok"), ui::AlertController::ActionStyle::Default,
        [self, weakAlert, weakLabel, limit] {
            auto shown = weakAlert.lock();
            auto label = weakLabel.lock();
            if (!shown || !label || !self.lock() || shown->textFields().empty())
                return;
            // Rejected input changes nothing: the alert's action ends and the label keeps its
            // earlier number.
            if (auto value = acceptedValue(shown->textFields().front()->text(), limit))
                label->setText(*value);
        } });
    presentViewController(alert, true);
}

bool QosViewController::shouldChangeCharactersInRange(ui::TextField&, ui::Range, const std::string& replacement)
{
    // An edit is taken or refused as a whole: pasting "1a" adds nothing. The range is not checked
    // while typing but when OK is pressed.
    return allDigits(replacement);
}
