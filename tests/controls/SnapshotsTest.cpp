/*
 * Brings alerts, toasts, hints, keypads and loading views up over a made-up meeting list and has
 * the snapshot helper picture their states under names starting with controls-. There are two ways
 * to a picture: one first lets half a second pass, so that showing animations end, and the other
 * shoots at once, for controls that go away by themselves. The tests advance the clock themselves,
 * so a control is dismissed or outlived before an unrelated one is pictured. Alerts and the
 * keyboard still up at the end are cleared before the base fixture is torn down.
 */
#include "ControlsFixture.h"

#include "controls/GifView.h"
#include "controls/HLogingView.h"
#include "controls/KWAlertView.h"
#include "controls/KWAlertViewStack.h"
#include "controls/NumberPad.h"
#include "controls/NumberPadGrid.h"
#include "controls/RNProgressUtil.h"
#include "controls/TotastView.h"
#include "controls/UIViewLoading.h"
#include "controls/customHintView.h"
#include "platform/testing/Snapshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/TextField.h"

#include <filesystem>

// Pictures of the shared controls in their main states, written when FENWA_SNAPSHOT_DIR
// is set (and checked to exist then); without it each test only builds the screens.
namespace {

using fenwa::test::ControlsFixture;

class SnapshotsTest : public ControlsFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the backdrop below is built on the root view
        // of its window.
        ControlsFixture::SetUp();
        // Laid out with the metrics the pictures are drawn with.
        if (!uitest::snapshotDirectory().empty())
            ui::PangoTextMeasurer::install();
        // A screen behind the pop-ups, so that dimming and boxes show against something.
        auto screen = window->rootViewController()->view();
        screen->setBackgroundColor(ui::Color::rgb255(236, 240, 244));
        auto heading = std::make_shared<ui::Label>(ui::Rect(20, 60, 335, 30));
        heading->setText("Meetings");
        heading->setFont(ui::Font::boldSystemFont(24));
        screen->addSubview(heading);
        // Rows are 63 points high at a pitch of 64, which leaves a one-point line of the screen
        // colour between them. The first starts at 110 and the sixth at 110 + 5 * 64 = 430, so the
        // list ends at 493.
        for (int i = 0; i < 6; ++i) {
            auto row = std::make_shared<ui::View>(ui::Rect(0, 110 + i * 64, 375, 63));
            row->setBackgroundColor(ui::Color::whiteColor());
            auto text = std::make_shared<ui::Label>(ui::Rect(20, 20, 300, 22));
            text->setText("Weekly meeting " + std::to_string(i + 1));
            row->addSubview(text);
            screen->addSubview(row);
        }
    }
    void TearDown() override
    {
        // Plain auto makes this a list of its own, so dismissing alerts cannot disturb the loop
        // even if it changes the shared stack. The stack is a singleton that outlives the test,
        // and an alert left on it would carry over into the next one.
        auto open = KWAlertViewStack::sharedInstance().alertViews();
        // Walks from the back of the list to its front, without animation.
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            (*it)->dismiss(nullptr, false);
        ui::Keyboard::shared().reset();
        // Gives timed work that is still pending a second to finish while the window and the
        // fixture still exist.
        uitest::advance(1);
        ControlsFixture::TearDown();
    }
    // For controls that stay up until they are dismissed. A control with a short life would be
    // half a second older in the picture, which is why toasts use the other helper.
    void shoot(const std::string& name)
    {
        uitest::advance(0.5); // let shows finish
        uitest::pump();
        const std::string path = uitest::snapshot("controls-" + name);
        // Without a directory no file is expected, so the path is looked at only when one is set.
        if (!uitest::snapshotDirectory().empty()) {
            EXPECT_TRUE(std::filesystem::exists(path)) << name;
        }
    }
    // For toasts, which fade out on their clock: the picture while they show.
    void shootNow(const std::string& name)
    {
        // Pumps but does not advance the clock, so the toast has used up none of its time when the
        // picture is taken.
        uitest::pump();
        const std::string path = uitest::snapshot("controls-" + name);
        if (!uitest::snapshotDirectory().empty()) {
            EXPECT_TRUE(std::filesystem::exists(path)) << name;
        }
    }
};

TEST_F(SnapshotsTest, Alerts)
{
    auto one = KWAlertView::showAlertWithTitle(
        std::string("Meeting ended"), std::string("The host has ended the meeting for everyone."));
    shoot("alert-one-button");
    // Dismissed without animation and given a second before the next alert, since an alert still
    // open would be stacked under the new one and not replaced by it.
    one->dismiss(nullptr, false);
    uitest::advance(1);

    auto two = KWAlertView::showAlertWithTitle(std::string("Cancel meeting"),
        std::string("Do you want to cancel this meeting? Invitees will be told."), std::string("Cancel"),
        std::string("OK"), {});
    shoot("alert-two-buttons");
    two->dismiss(nullptr, false);
    uitest::advance(1);

    // The inner list supplies the button titles beside Cancel, so this alert has three buttons in
    // all.
    auto listed = KWAlertView::showAlertWithTitle(std::string("Join"), std::string("Choose how to join."),
        std::string("Cancel"), KWAlertView::Texts { { "Video", "Audio only" } }, {});
    shoot("alert-listed-buttons");
    listed->dismiss(nullptr, false);
    uitest::advance(1);

    // The extra true is what sets this call apart from the two-button one above. The alert stays
    // open on purpose, as the lower one for the two pictures that follow.
    auto stacked = KWAlertView::showAlertWithTitle(std::string("Upgrade to video"),
        std::string("The host asks you to turn your camera on."), std::string("Stay on audio"),
        std::string("Turn on camera"), true, {});
    shoot("alert-stacked-buttons");

    // A second alert over the first: only the newest shows.
    auto over = KWAlertView::showAlertWithTitle(std::string("Network"), std::string("The network is not available."));
    shoot("alert-stacked-alerts");
    // Only the upper alert goes here. The next picture has to show the camera question again,
    // which is why the lower alert is dismissed after it and not before.
    over->dismiss(nullptr, false);
    shoot("alert-stacked-alerts-back");
    stacked->dismiss(nullptr, false);
    uitest::advance(1);

    // A tinted view of 200 by 60, so that the space the alert gives to its content can be told
    // from the alert's own background.
    auto content = std::make_shared<ui::View>(ui::Rect(0, 0, 200, 60));
    content->setBackgroundColor(ui::Color::rgb255(230, 242, 255));
    auto withContent = KWAlertView::showAlertWithTitle(std::string("Invite"), std::string("Send the invitation?"),
        std::string("Cancel"), std::string("Send"), content, {});
    shoot("alert-content-view");
    withContent->dismiss(nullptr, false);
    uitest::advance(1);

    auto noMessage = KWAlertView::showAlertWithTitle(std::string("Saved"));
    shoot("alert-no-message");
    noMessage->dismiss(nullptr, false);
    uitest::advance(1);

    // 60 letters, a space and then 2000 letters without a break, 2061 characters in all: the text
    // can wrap at a space only once and has to be broken inside a word after that. This alert is
    // left for TearDown to dismiss.
    auto longMessage = KWAlertView::showAlertWithTitle(
        std::string("Licence"), std::string(std::string(60, 'x') + " " + std::string(2000, 'm')));
    shoot("alert-long-message");
}

TEST_F(SnapshotsTest, UpdateAlerts)
{
    auto required = KWAlertView::showAlertWithTitleStyle(
        std::string("Version 2.0"), std::string("1. Faster sign-in\n2. Clearer video\n3. Fixes"), {});
    shoot("update-alert-one-button");
    required->dismiss(nullptr, false);
    uitest::advance(1);
    // Also left open, for TearDown to dismiss.
    auto optional = KWAlertView::showAlertWithTitleUpdateStyle(std::string("Version 2.0"),
        std::string("1. Faster sign-in\n2. Clearer video"), std::string("Later"), std::string("Update"), nullptr, {});
    shoot("update-alert-two-buttons");
}

TEST_F(SnapshotsTest, Toasts)
{
    TotastView::showToast("Unmuting is not allowed", *window);
    shootNow("toast");
    // The plain toast lasts one second and the error toast three, so waits of two and four seconds
    // leave each time to fade before the next picture.
    uitest::advance(2);
    TotastView::showToastErrorImg("The call could not be connected", *window);
    shootNow("error-toast");
    uitest::advance(4);
    RNProgressUtil::showSuccess("Shared");
    shootNow("progress-success");
    uitest::advance(2);
    RNProgressUtil::showError("Not shared", *window);
    shootNow("progress-error");
    uitest::advance(2);
    RNProgressUtil::showOnlyMsg("The mail could not be sent", *window);
    shootNow("progress-message");
}

TEST_F(SnapshotsTest, Hints)
{
    customHintView::showHintTipAddTo(nullptr, "已复制会议号到剪贴板请粘贴发送");
    shootNow("hint-tip");
    uitest::advance(3);
    // Unlike the tip before it, this hint is taken down by an explicit dismiss, so the picture can
    // wait for its animation.
    customHintView::showHintConfirmAddTo(nullptr, "", "登录已失效，请重新登录");
    shoot("hint-confirm");
    customHintView::dismissHintInView(nullptr);
    customHintView::showHintOptionAddTo(nullptr, "结束会议", "确定要结束当前会议吗？", nullptr, "取消", "确定");
    shoot("hint-option");
    customHintView::dismissHintInView(nullptr);
    customHintView::showHintInputOptionAddTo(nullptr, "修改名称", "", nullptr, "取消", "确定");
    shoot("hint-input");
    customHintView::dismissHintInView(nullptr);
    // The caller chooses the frame of its own view here: 255 wide from x 60, which leaves 60
    // points on both sides of a 375-point screen.
    auto custom = std::make_shared<ui::View>(ui::Rect(60, 250, 255, 160));
    custom->setBackgroundColor(ui::Color::whiteColor());
    customHintView::showHintAddTo(nullptr, custom);
    shoot("hint-custom-view");
}

TEST_F(SnapshotsTest, Keypads)
{
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 12, 335, 40));
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("Meeting number");
    window->addSubview(field);
    auto pad = NumberPad::instance(false);
    field->setInputView(pad);
    // The pad is the field's input view and comes up when the field gets the focus, so the tap has
    // to succeed before there is a keypad to picture.
    ASSERT_TRUE(uitest::tap(*field));
    shoot("keypad-full-empty");
    // Keys are found by the text on their number label and not by position. Each digit goes
    // through all the keys again, so the second 0 is a second tap on the same key.
    for (const char* k : { "8", "0", "0", "1" }) {
        for (auto& key : pad->keys()) {
            if (key->numberLabel()->text() == k)
                uitest::tap(*key);
        }
    }
    pad->setCallUI(true);
    shoot("keypad-full-number");
    ui::Point centre;
    // Index 4 is the fifth key. Its centre is needed in screen coordinates, because the finger
    // touches the screen and not the key.
    ASSERT_TRUE(uitest::centreOnScreen(*pad->keys()[4], centre));
    // The touch begins here and is held while the picture is taken, so the key is drawn pressed.
    // Cancelling afterwards ends it without a completed tap.
    uitest::Finger finger(centre);
    shoot("keypad-full-pressed");
    finger.cancel();

    auto password = std::make_shared<ui::TextField>(ui::Rect(20, 60, 335, 40));
    password->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    window->addSubview(password);
    // The second field gets the other pad, and tapping it moves the focus so that its keypad takes
    // the place of the full one.
    password->setInputView(NumberPad::instance(true));
    ASSERT_TRUE(uitest::tap(*password));
    shoot("keypad-simple");
}

TEST_F(SnapshotsTest, LoadingViews)
{
    UIViewLoading::showLoadingViewWithText(*window->rootViewController()->view(), "Loading");
    shoot("loading-indicator");
    // Taken off the same view it was shown on, so that the indicator is not behind the placeholder
    // in the next pictures.
    UIViewLoading::dismissLoadingView(*window->rootViewController()->view());
    auto placeholder = HLogingView::hlogingViewCreateShowTitel("Loading, please wait", {}, false);
    window->addSubview(placeholder);
    shoot("placeholder-loading");
    // The failed state is put together by hand from the placeholder's parts, without a real failed
    // load: the animation goes, and the picture, the reload button and the new text take its
    // place.
    placeholder->gifView()->setHidden(true);
    placeholder->noNetworkImage()->setHidden(false);
    placeholder->reloadBtn()->setHidden(false);
    placeholder->promptLabel()->setText("The page could not be loaded");
    shoot("placeholder-failed");
}

} // namespace
