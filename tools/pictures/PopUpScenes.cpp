// Alerts, toasts, hints, keypads and loading views in their main states.
#include "Scene.h"

#include "controls/GifView.h"
#include "controls/HLogingView.h"
#include "controls/KWAlertView.h"
#include "controls/NumberPad.h"
#include "controls/NumberPadGrid.h"
#include "controls/RNProgressUtil.h"
#include "controls/TotastView.h"
#include "controls/UIViewLoading.h"
#include "controls/customHintView.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

// Shows the alert forms one after another. Each is dismissed without animation and followed by a
// second on the clock, so that it is gone before the next appears; the stacked pair overlaps on
// purpose. The last alert stays open, and the stage's destructor dismisses it.
void sceneAlerts(Stage& stage)
{
    auto one = KWAlertView::showAlertWithTitle(
        std::string("Meeting ended"), std::string("The host has ended the meeting for everyone."));
    stage.shoot("alert-one-button");
    one->dismiss(nullptr, false);
    uitest::advance(1);

    auto two = KWAlertView::showAlertWithTitle(std::string("Cancel meeting"),
        std::string("Do you want to cancel this meeting? Invitees will be told."), std::string("Cancel"),
        std::string("OK"), {});
    stage.shoot("alert-two-buttons");
    two->dismiss(nullptr, false);
    uitest::advance(1);

    auto listed = KWAlertView::showAlertWithTitle(std::string("Join"), std::string("Choose how to join."),
        std::string("Cancel"), KWAlertView::Texts { { "Video", "Audio only" } }, {});
    stage.shoot("alert-listed-buttons");
    listed->dismiss(nullptr, false);
    uitest::advance(1);

    // Kept open while another alert is laid over it, and dismissed only after the picture that
    // shows it again.
    auto stacked = KWAlertView::showAlertWithTitle(std::string("Upgrade to video"),
        std::string("The host asks you to turn your camera on."), std::string("Stay on audio"),
        std::string("Turn on camera"), true, {});
    stage.shoot("alert-stacked-buttons");

    // A second alert over the first: only the newest shows.
    auto over = KWAlertView::showAlertWithTitle(std::string("Network"), std::string("The network is not available."));
    stage.shoot("alert-stacked-alerts");
    over->dismiss(nullptr, false);
    // No advance is needed after the upper alert goes, since shoot itself moves the clock half a
    // second before the picture.
    stage.shoot("alert-stacked-alerts-back");
    stacked->dismiss(nullptr, false);
    uitest::advance(1);

    // The pale blue fill makes the bounds of the 200 by 60 content view visible inside the alert.
    auto content = std::make_shared<ui::View>(ui::Rect(0, 0, 200, 60));
    content->setBackgroundColor(ui::Color::rgb255(230, 242, 255));
    auto withContent = KWAlertView::showAlertWithTitle(std::string("Invite"), std::string("Send the invitation?"),
        std::string("Cancel"), std::string("Send"), content, {});
    stage.shoot("alert-content-view");
    withContent->dismiss(nullptr, false);
    uitest::advance(1);

    auto noMessage = KWAlertView::showAlertWithTitle(std::string("Saved"));
    stage.shoot("alert-no-message");
    noMessage->dismiss(nullptr, false);
    uitest::advance(1);

    // The message has 2061 characters: 60 of one letter, a space and 2000 of another. With a
    // single space in it, the text can't be wrapped between words alone, and it is far too long
    // for one screen.
    auto longMessage = KWAlertView::showAlertWithTitle(
        std::string("Licence"), std::string(std::string(60, 'x') + " " + std::string(2000, 'm')));
    stage.shoot("alert-long-message");
}

// The line breaks in the messages give three lines for the one-button form and two for the
// two-button form. The first alert is dismissed and given a second to go, so the second is
// pictured alone.
void sceneUpdateAlerts(Stage& stage)
{
    auto required = KWAlertView::showAlertWithTitleStyle(
        std::string("Version 2.0"), std::string("1. Faster sign-in\n2. Clearer video\n3. Fixes"), {});
    stage.shoot("update-alert-one-button");
    required->dismiss(nullptr, false);
    uitest::advance(1);
    auto optional = KWAlertView::showAlertWithTitleUpdateStyle(std::string("Version 2.0"),
        std::string("1. Faster sign-in\n2. Clearer video"), std::string("Later"), std::string("Update"), nullptr, {});
    stage.shoot("update-alert-two-buttons");
}

// These messages leave by themselves, so they are taken with shootNow, which doesn't move the
// clock first as shoot does. The advance after each picture gives the message time to go before
// the next one; the error toast gets four seconds, the others two.
void sceneToasts(Stage& stage)
{
    TotastView::showToast("Unmuting is not allowed", stage.window());
    stage.shootNow("toast");
    uitest::advance(2);
    TotastView::showToastErrorImg("The call could not be connected", stage.window());
    stage.shootNow("error-toast");
    uitest::advance(4);
    RNProgressUtil::showSuccess("Shared");
    stage.shootNow("progress-success");
    uitest::advance(2);
    RNProgressUtil::showError("Not shared", stage.window());
    stage.shootNow("progress-error");
    uitest::advance(2);
    RNProgressUtil::showOnlyMsg("The mail could not be sent", stage.window());
    stage.shootNow("progress-message");
}

// All hints are added with a null parent, and the dismiss calls pass null as well so that they
// address the same place. The tip is not dismissed but given three seconds to go; the confirm,
// option and input hints are dismissed one by one before the next is shown.
void sceneHints(Stage& stage)
{
    customHintView::showHintTipAddTo(nullptr, "已复制会议号到剪贴板请粘贴发送");
    stage.shootNow("hint-tip");
    uitest::advance(3);
    customHintView::showHintConfirmAddTo(nullptr, "", "登录已失效，请重新登录");
    stage.shoot("hint-confirm");
    customHintView::dismissHintInView(nullptr);
    customHintView::showHintOptionAddTo(nullptr, "结束会议", "确定要结束当前会议吗？", nullptr, "取消", "确定");
    stage.shoot("hint-option");
    customHintView::dismissHintInView(nullptr);
    customHintView::showHintInputOptionAddTo(nullptr, "修改名称", "", nullptr, "取消", "确定");
    stage.shoot("hint-input");
    customHintView::dismissHintInView(nullptr);
    // A plain white box is enough here, because the picture is about how a caller's own view is
    // placed and backed.
    auto custom = std::make_shared<ui::View>(ui::Rect(60, 250, 255, 160));
    custom->setBackgroundColor(ui::Color::whiteColor());
    customHintView::showHintAddTo(nullptr, custom);
    stage.shoot("hint-custom-view");
}

// Drives the keypads through real touches on text fields. The pad is made the field's input view
// before the tap, because it is the tap that brings the input view up. A failed tap ends the
// scene, as the later pictures need the pad on screen.
void sceneKeypads(Stage& stage)
{
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 12, 335, 40));
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("Meeting number");
    stage.window().addSubview(field);
    auto pad = NumberPad::instance(false);
    field->setInputView(pad);
    if (!stage.check(uitest::tap(*field), "tapping the number field"))
        return;
    stage.shoot("keypad-full-empty");
    // Keys are found by their label, not by position, so the scene doesn't depend on the order of
    // keys. The outer loop keeps the typing order, and the zero is tapped twice, which gives 8001.
    for (const char* k : { "8", "0", "0", "1" }) {
        for (auto& key : pad->keys()) {
            if (key->numberLabel()->text() == k)
                uitest::tap(*key);
        }
    }
    // Switched after the digits are typed, so the picture shows the call form of the pad with a
    // number already entered.
    pad->setCallUI(true);
    stage.shoot("keypad-full-number");
    ui::Point centre;
    // Positions count from zero, so index 4 is the fifth key. The centre is filled in by the call
    // and must not be used when the check fails.
    if (!stage.check(uitest::centreOnScreen(*pad->keys()[4], centre), "finding key 5"))
        return;
    // The finger rests on the key while the picture is taken and is then cancelled instead of
    // lifted, so the press is not meant to end as a tap.
    uitest::Finger finger(centre);
    stage.shoot("keypad-full-pressed");
    finger.cancel();

    auto password = std::make_shared<ui::TextField>(ui::Rect(20, 60, 335, 40));
    password->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    stage.window().addSubview(password);
    // The password field gets the other form of the pad, chosen by the flag, and sits below the
    // first field, which keeps its own pad.
    password->setInputView(NumberPad::instance(true));
    if (!stage.check(uitest::tap(*password), "tapping the password field"))
        return;
    stage.shoot("keypad-simple");
}

// The indicator is shown on and dismissed from the same root view, so it is out of the way before
// the placeholder goes straight into the window.
void sceneLoadingViews(Stage& stage)
{
    UIViewLoading::showLoadingViewWithText(*stage.window().rootViewController()->view(), "Loading");
    stage.shoot("loading-indicator");
    UIViewLoading::dismissLoadingView(*stage.window().rootViewController()->view());
    auto placeholder = HLogingView::hlogingViewCreateShowTitel("Loading, please wait", {}, false);
    stage.window().addSubview(placeholder);
    stage.shoot("placeholder-loading");
    // The failed state is put together by hand: the animation is hidden, the image and the reload
    // button are shown and the prompt is replaced. No load is run, so this must follow whatever
    // the control itself does on failure.
    placeholder->gifView()->setHidden(true);
    placeholder->noNetworkImage()->setHidden(false);
    placeholder->reloadBtn()->setHidden(false);
    placeholder->promptLabel()->setText("The page could not be loaded");
    stage.shoot("placeholder-failed");
}

} // namespace

std::vector<Scene> popUpScenes()
{
    // All of these scenes lie over the sample meetings list, so dimming, shadows and see-through
    // parts have something behind them to show against.
    constexpr auto kBackdrop = Stage::Backdrop::MeetingsScreen;
    return {
        { "Alerts", kBackdrop, sceneAlerts },
        { "UpdateAlerts", kBackdrop, sceneUpdateAlerts },
        { "Toasts", kBackdrop, sceneToasts },
        { "Hints", kBackdrop, sceneHints },
        { "Keypads", kBackdrop, sceneKeypads },
        { "LoadingViews", kBackdrop, sceneLoadingViews },
    };
}

} // namespace pictures
