/*
 * Builds the call screen's row of control buttons and spreads the visible ones evenly over the
 * bar's width. The create method registers a builder once and loads the bar from it; the builder
 * fills the slots through the setters, which attach each control as a subview. Layout then
 * replaces the builder's provisional positions. Layout reads the buttons' hidden flags, so a
 * layout pass must follow a change of visibility for the columns to close up or reopen.
 */
#include "call/VideoFunsView.h"

#include "components/PublicUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kButton = 50;
constexpr double kButtonTop = 12;
// Buttons end at 12 + 50 = 62, which leaves 6 points above the text; the text ends at 88, within
// the bar's initial height of 100.
constexpr double kLabelTop = 68;
constexpr double kLabelHeight = 20;

std::shared_ptr<ui::Button> makeButton(const char* id, const char* image)
{
    // The x of 0 is a placeholder until layoutSubviews finds the button's column.
    auto button = std::make_shared<ui::Button>(ui::Rect(0, kButtonTop, kButton, kButton));
    button->setAccessibilityIdentifier(id);
    // A null image name leaves the button without a background.
    if (image)
        button->setBackgroundImage(ui::Image::named(image));
    return button;
}

std::shared_ptr<ui::Label> makeLabel(const char* key)
{
    auto label = std::make_shared<ui::Label>(ui::Rect(0, kLabelTop, kButton, kLabelHeight));
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(12));
    label->setText(PublicUtil::multiLanguageString(key));
    return label;
}

// The interface file: the five controls in a row, their texts under them.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder*)
{
    auto bar = std::make_shared<VideoFunsView>();
    bar->setFrame(ui::Rect(0, 0, 350, 100));
    bar->setVorceBtn(makeButton("vorceBtn", "icon_mute_on"));
    bar->setVorceLbl(makeLabel("video.control.btn.mute"));
    bar->setStopVideoBtn(makeButton("stopVideoBtn", "icon_local_video"));
    bar->setStopVideoLbl(makeLabel("video.control.btn.stopVideo"));
    bar->setSwitchCamBtn(makeButton("switchCamBtn", "icon_switch_camera"));
    bar->setMeetingBtn(makeButton("meetingBtn", "icon_meeting_control"));
    bar->setMeetingLbl(makeLabel("video.control.btn.meeting"));
    bar->setCloseBtn(makeButton("closeBtn", "icon_call_hangup"));
    return { bar };
}

} // namespace

std::shared_ptr<VideoFunsView> VideoFunsView::create()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, buildNib);
    return factory.loadNibView<VideoFunsView>(kNibName);
}

// Swaps a control: the old one leaves the bar before its slot is overwritten, otherwise it would
// stay on screen with no slot pointing to it. A null argument just empties the slot.
void VideoFunsView::place(std::shared_ptr<ui::Button>& slot, std::shared_ptr<ui::Button> button)
{
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(button);
    if (slot)
        addSubview(slot);
}

void VideoFunsView::place(std::shared_ptr<ui::Label>& slot, std::shared_ptr<ui::Label> label)
{
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(label);
    if (slot)
        addSubview(slot);
}

void VideoFunsView::setFrame(const ui::Rect& frame)
{
    // Compared before the base call, which overwrites the old frame. Only a change of size counts,
    // so a parent that moves the bar or sets the same size again during its own layout does not
    // request another pass.
    const bool resized = frame.size != this->frame().size;
    ui::View::setFrame(frame);
    if (resized && superview())
        superview()->setNeedsLayout();
}

// The shown controls share the width in equal columns, each button centred in its column
// with its text under it; the conference-control column is left out while it is hidden.
void VideoFunsView::layoutSubviews()
{
    // Plain pointers are enough, as the slots keep the controls alive through this pass; the label
    // is null for a button without text.
    struct Column {
        ui::Button* button;
        ui::Label* label;
    };
    std::vector<Column> columns;
    auto add = [&](const std::shared_ptr<ui::Button>& button, const std::shared_ptr<ui::Label>& label) {
        // Only the button decides whether a column exists; the label's own hidden flag is not
        // read.
        if (button && !button->isHidden())
            columns.push_back({ button.get(), label.get() });
    };
    add(vorceBtn_, vorceLbl_);
    add(stopVideoBtn_, stopVideoLbl_);
    add(switchCamBtn_, nullptr);
    add(meetingBtn_, meetingLbl_);
    add(closeBtn_, nullptr);
    if (columns.empty())
        return;
    // With five buttons a width of 350 gives columns of 70, the first button at x = 10 and the
    // second at 80. With the conference button hidden, the four columns are 87.5 wide.
    const double column = bounds().width() / static_cast<double>(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const double middle = column * (static_cast<double>(i) + 0.5);
        columns[i].button->setFrame(ui::Rect(middle - kButton / 2, kButtonTop, kButton, kButton));
        if (columns[i].label)
            columns[i].label->setFrame(ui::Rect(middle - column / 2, kLabelTop, column, kLabelHeight));
    }
}
