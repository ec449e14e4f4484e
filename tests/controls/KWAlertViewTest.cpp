/*
 * Tests an alert box that lays out title, content view, message and buttons, and a shared stack
 * that decides which open alert is on screen. Geometry tests build alerts with the init functions
 * and measure them without showing them. Behaviour tests use the show functions, which open a
 * window and put the alert on the stack, then tap, drag or dismiss and move time forward to let
 * fades and completions run. The stack is shared by the whole process, so teardown closes whatever
 * a test left open.
 */
#include "ControlsFixture.h"

#include "controls/KWAlertView.h"
#include "controls/KWAlertViewStack.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <numbers>

namespace {

using fenwa::test::ControlsFixture;

// With the fixed text measurer a one-line title (bold 17) is 20.4 high and a message
// line (system 15) 18.
constexpr double kTitleLine = 20.4;
constexpr double kMessageLine = 18;
// Positions are sums of fractions such as 40.4 + 18 + 10.5, which are not exact in binary, so they
// are compared within this tolerance.
constexpr double kEps = 1e-9;

std::string longMessage()
{
    // Long enough to exceed the height of the window, which forces the message area to its cap and
    // makes it scroll.
    return std::string(3000, 'm');
}

std::shared_ptr<ui::View> content(double width, double height)
{
    return std::make_shared<ui::View>(ui::Rect(0, 0, width, height));
}

class KWAlertViewTest : public ControlsFixture {
protected:
    void TearDown() override
    {
        // Close what a test left open, so that the process-wide stack starts empty.
        auto open = KWAlertViewStack::sharedInstance().alertViews();
        // Works on a copy of the list, because closing alerts changes the stack, and goes from the
        // newest down, so that covered alerts are not brought up on the way.
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            (*it)->dismiss(nullptr, false);
        // Lets what the closing left pending run while the window and the interface still exist;
        // the base teardown comes after.
        uitest::advance(1);
        ControlsFixture::TearDown();
    }

    struct Recorded {
        int calls = 0;
        bool cancelled = false;
        // Starts at a value no button reports, so an index that was never delivered cannot pass
        // for a real one.
        int64_t index = -2;
    };
    KWAlertView::Completion recorder(Recorded& r)
    {
        // Holds a reference, so the Recorded must live as long as the alert can still call its
        // completion. Counting the calls also catches a completion that runs twice.
        return [&r](bool cancelled, int64_t index) {
            ++r.calls;
            r.cancelled = cancelled;
            r.index = index;
        };
    }
    static std::vector<ui::Rect> buttonFrames(const KWAlertView& alert)
    {
        // Keeps the order of buttons(), cancel first and then the others as given, whatever their
        // position in the box.
        std::vector<ui::Rect> out;
        for (auto& b : alert.buttons())
            out.push_back(b->frame());
        return out;
    }
    static std::vector<ui::Rect> separatorFrames(const KWAlertView& alert)
    {
        // The separator lines are plain sublayers of the box. The views' own layers may not be
        // counted among them for the expected numbers to hold.
        std::vector<ui::Rect> out;
        for (auto& l : alert.alertView()->layer().sublayers())
            out.push_back(l->frame());
        return out;
    }
    static void expectRect(const ui::Rect& actual, const ui::Rect& expected, const std::string& what)
    {
        EXPECT_NEAR(actual.x(), expected.x(), kEps) << what;
        EXPECT_NEAR(actual.y(), expected.y(), kEps) << what;
        EXPECT_NEAR(actual.width(), expected.width(), kEps) << what;
        EXPECT_NEAR(actual.height(), expected.height(), kEps) << what;
    }
    static bool onScreen(const KWAlertView& alert)
    {
        // An open alert that is covered by another has no window for its view, so this differs
        // from isVisible(). viewIfLoaded() asks without causing the view to load.
        return alert.viewIfLoaded() && alert.viewIfLoaded()->window() && uitest::isShown(*alert.alertView());
    }
};

// On the 375 x 667 screen: the title at y 10, 20.4 high; the message 10 below it at
// 40.4 (18 for one line); the separator 10 below the message and the buttons 0.5 below
// that; the box is the sum of (height + 10) of title, content and message, plus 44 per
// row of buttons, plus 10.
TEST_F(KWAlertViewTest, DefaultLookGeometry)
{
    using Texts = std::vector<std::string>;
    // One row gives the input and the complete expected layout. A messageY and messageHeight of 0
    // are placeholders for rows without a message, where these two are not compared.
    struct Case {
        const char* name;
        std::optional<std::string> message;
        Texts others;
        bool stack;
        std::shared_ptr<ui::View> contentView;
        double messageY;
        double messageHeight;
        double buttonsY;
        double boxHeight;
        std::vector<ui::Rect> buttons;
        size_t separators;
    };
    // A plain example: the message starts at 10 + 20.4 + 10 = 40.4, the buttons at 40.4 + 18 +
    // 10.5 = 68.9, and the box is 30.4 + 28 + 44 + 10 = 112.4 high. In stacked rows, cancel is
    // still first in the list but has the largest y.
    std::vector<Case> cases = {
        { "short message, one button", "Message", {}, false, nullptr, 40.4, 18, 68.9, 112.4, { { 0, 68.9, 270, 44 } },
            1 },
        { "two buttons side by side", "Message", { "Other" }, false, nullptr, 40.4, 18, 68.9, 112.4,
            { { 0, 68.9, 135, 44 }, { 135, 68.9, 135, 44 } }, 2 },
        { "three titles become rows", "Message", { "One", "Two" }, false, nullptr, 40.4, 18, 68.9, 200.4,
            { { 0, 68.9, 270, 44 }, { 0, 112.9, 270, 44 }, { 0, 156.9, 270, 44 } }, 2 },
        { "listed buttons", "Message", { "One", "Two", "Three" }, false, nullptr, 40.4, 18, 68.9, 244.4,
            { { 0, 68.9, 270, 44 }, { 0, 112.9, 270, 44 }, { 0, 156.9, 270, 44 }, { 0, 200.9, 270, 44 } }, 2 },
        { "stacked: cancel at the bottom", "Message", { "One", "Two" }, true, nullptr, 40.4, 18, 68.9, 200.4,
            { { 0, 156.9, 270, 44 }, { 0, 68.9, 270, 44 }, { 0, 112.9, 270, 44 } }, 3 },
        { "stacked, one button", "Message", {}, true, nullptr, 40.4, 18, 68.9, 112.4, { { 0, 68.9, 270, 44 } }, 1 },
        // Cut to what the window leaves: 667 - 40.4 - 44.5 for the buttons - 50.
        { "long message is capped", longMessage(), {}, false, nullptr, 40.4, 532.1, 583, 626.5, { { 0, 583, 270, 44 } },
            1 },
        // Three stacked rows leave 667 - 40.4 - 133.5 - 50.
        { "long message, stacked cap", longMessage(), { "One", "Two" }, true, nullptr, 40.4, 443.1, 494, 625.5,
            { { 0, 582, 270, 44 }, { 0, 494, 270, 44 }, { 0, 538, 270, 44 } }, 3 },
        { "content view above the message", "Message", { "Other" }, false, content(100, 50), 100.4, 18, 128.9, 172.4,
            { { 0, 128.9, 135, 44 }, { 135, 128.9, 135, 44 } }, 2 },
        { "no message: buttons under the title", std::nullopt, {}, false, nullptr, 0, 0, 40.9, 84.4,
            { { 0, 40.9, 270, 44 } }, 0 },
        { "no message: buttons under the content view", std::nullopt, { "Other" }, false, content(100, 50), 0, 0, 100.9,
            144.4, { { 0, 100.9, 135, 44 }, { 135, 100.9, 135, 44 } }, 1 },
    };
    for (const auto& c : cases) {
        // The alert is built but not shown, so the layout has to be complete after initialisation
        // alone.
        auto alert = KWAlertView::initWithTitle(std::string("Title"), c.message, std::string("Cancel"),
            std::optional<Texts>(c.others), c.stack, std::nullopt, c.contentView, {});
        const std::string what = c.name;
        EXPECT_NEAR(alert->titleLabel()->frame().height(), kTitleLine, kEps) << what;
        if (c.message) {
            ASSERT_TRUE(alert->messageScrollView()) << what;
            // The message is inset by 9 on both sides: 270 - 2 x 9 = 252.
            expectRect(
                alert->messageScrollView()->frame(), ui::Rect(9, c.messageY, 252, c.messageHeight), what + ": message");
            // For a capped message the content is taller than its frame, and the rest is reached
            // by scrolling.
            EXPECT_GE(alert->messageScrollView()->contentSize().height, c.messageHeight) << what;
        } else {
            EXPECT_FALSE(alert->messageScrollView()) << what;
        }
        if (c.contentView)
            expectRect(c.contentView->frame(), ui::Rect(85, 40.4, 100, 50), what + ": content");
        EXPECT_NEAR(alert->buttonsY(), c.buttonsY, kEps) << what;
        const auto frames = buttonFrames(*alert);
        ASSERT_EQ(frames.size(), c.buttons.size()) << what;
        for (size_t i = 0; i < frames.size(); ++i)
            expectRect(frames[i], c.buttons[i], what + ": button " + std::to_string(i));
        EXPECT_EQ(separatorFrames(*alert).size(), c.separators) << what;
        const ui::Rect box = alert->alertView()->frame();
        EXPECT_NEAR(box.width(), 270, kEps) << what;
        EXPECT_NEAR(box.height(), c.boxHeight, kEps) << what;
        // The box is centred on the 375 x 667 screen, at 187.5 and 333.5, however high it becomes.
        EXPECT_NEAR(box.midX(), 187.5, kEps) << what;
        EXPECT_NEAR(box.midY(), 333.5, kEps) << what;
    }
}

TEST_F(KWAlertViewTest, DefaultLookDetails)
{
    auto alert = KWAlertView::initWithTitle(std::string("Title"), std::string("Message"), std::string("Cancel"),
        std::string("Other"), false, std::nullopt, nullptr, {});
    const auto& box = *alert->alertView();
    EXPECT_EQ(box.backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(box.layer().cornerRadius(), 8);
    EXPECT_DOUBLE_EQ(box.alpha(), 0.95);
    EXPECT_TRUE(box.clipsToBounds());
    EXPECT_EQ(alert->backgroundView()->backgroundColor(), ui::Color::white(0, 0.25));
    // The backdrop starts transparent; showing the alert is what fades it in.
    EXPECT_EQ(alert->backgroundView()->alpha(), 0);
    EXPECT_EQ(alert->titleLabel()->font(), ui::Font::boldSystemFont(17));
    EXPECT_EQ(alert->messageLabel()->font(), ui::Font::systemFont(15));
    EXPECT_EQ(alert->messageLabel()->textAlignment(), ui::TextAlignment::Center);
    // The first button was bold alone; side by side both are regular.
    EXPECT_EQ(alert->cancelButton()->titleLabel().font(), ui::Font::systemFont(17));
    EXPECT_EQ(alert->otherButton(), alert->buttons()[1]);
    EXPECT_EQ(alert->cancelButton()->titleColor(ui::ControlState::Normal), ui::Color::rgb255(0, 121, 255));
    EXPECT_EQ(alert->cancelButton()->titleColor(ui::ControlState::Highlighted), ui::Color::rgb255(0, 121, 255));
    ASSERT_TRUE(alert->verticalLine());
    // Stands on the border between two buttons of 135 each and is as high as they are.
    EXPECT_EQ(alert->verticalLine()->frame(), ui::Rect(135, alert->buttonsY(), 0.5, 44));
    EXPECT_EQ(alert->verticalLine()->backgroundColor(), ui::Color::rgb255(218, 218, 218));

    auto single = KWAlertView::initWithTitle(
        std::nullopt, std::string("Message"), std::nullopt, KWAlertView::Text(), false, std::nullopt, nullptr, {});
    EXPECT_EQ(single->titleLabel()->frame().height(), 0);
    // A missing title has no height but its margins remain: 10 + 0 + 10 = 20.
    EXPECT_EQ(single->messageScrollView()->frame().y(), 20);
    // With neither a cancel nor another title given, the box still gets one button, so that it can
    // be closed.
    EXPECT_EQ(single->cancelButton()->currentTitle(), "OK");
    EXPECT_EQ(single->cancelButton()->titleLabel().font(), ui::Font::boldSystemFont(17));
    // Building an alert does not open it; that takes show().
    EXPECT_FALSE(single->isVisible());
}

TEST_F(KWAlertViewTest, UpdateLookGeometry)
{
    // The title at y 20 (20.4 high), the message 70 below it; the buttons 20.5 below the
    // message.
    const double messageTop = 110.4;
    // Measured from the end of the message: 110.4 + 18 + 20.5 = 148.9.
    const double buttonsY = 148.9;
    // The header picture (70 + 10) counts, its badge and the heading do not: 80 + 30.4 +
    // 28 + 44 + 10, then 20 more at the bottom.
    const double box = 212.4;

    auto one = KWAlertView::initWithTitleUpdateStyle(std::string("Version 2"), std::string("Notes"), std::nullopt,
        KWAlertView::Texts {}, false, std::nullopt, nullptr, {});
    auto& b = *one->alertView();
    EXPECT_EQ(b.backgroundColor(), ui::Color::rgb255(244, 244, 244));
    EXPECT_NEAR(b.frame().width(), 300, kEps);
    EXPECT_NEAR(b.frame().height(), box, kEps);
    // Centred at 333.5 before it grew by 20 at the bottom.
    EXPECT_NEAR(b.frame().y(), 237.3, kEps);
    // The header must be the lowest subview, at index 0, so that badge and title are drawn over
    // it.
    auto* header = dynamic_cast<ui::ImageView*>(b.subviews().at(0).get());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), ui::Rect(0, 0, 300, 70));
    EXPECT_EQ(header->backgroundColor(), ui::Color::rgb255(240, 72, 72));
    ASSERT_TRUE(header->image());
    auto* badge = b.viewWithTag(KWAlertView::kUpdateBadgeTag);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->frame(), ui::Rect(65, 15, 170, 40));
    // The title lies over the badge: its picture is a faint light, with nothing solid that
    // would cross the title's letters.
    auto* badgePicture = dynamic_cast<ui::ImageView*>(badge);
    ASSERT_TRUE(badgePicture && badgePicture->image());
    // Looks for the highest alpha in the whole picture. The lower bound proves that something is
    // drawn at all, the upper one that nothing opaque is.
    double densest = 0;
    for (int y = 0; y < badgePicture->image()->pixelHeight(); ++y)
        for (int x = 0; x < badgePicture->image()->pixelWidth(); ++x)
            densest = std::max(densest, badgePicture->image()->pixelAt(x, y).a);
    EXPECT_GT(densest, 0.1);
    EXPECT_LT(densest, 0.4);
    auto* heading = dynamic_cast<ui::Label*>(b.viewWithTag(KWAlertView::kUpdateHeadingTag));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->frame(), ui::Rect(18, 70, 264, 40));
    EXPECT_EQ(heading->text(), "A new version is available");
    EXPECT_EQ(heading->textColor(), ui::Color::rgb255(49, 49, 49));
    EXPECT_EQ(one->titleLabel()->textColor(), ui::Color::whiteColor());
    expectRect(one->messageScrollView()->frame(), ui::Rect(18, messageTop, 264, kMessageLine), "message");
    EXPECT_EQ(one->messageLabel()->textAlignment(), ui::TextAlignment::Left);
    EXPECT_TRUE(separatorFrames(*one).empty());
    auto& cancel = *one->cancelButton();
    // A single button is inset by 27 on both sides, 27 + 246 + 27 = 300, and takes the red fill.
    expectRect(cancel.frame(), ui::Rect(27, buttonsY, 246, 44), "cancel");
    EXPECT_EQ(cancel.backgroundColor(), ui::Color::rgb255(240, 72, 72));
    EXPECT_EQ(cancel.currentTitleColor(), ui::Color::whiteColor());
    EXPECT_EQ(cancel.titleLabel().font(), ui::Font::boldSystemFont(17));
    EXPECT_EQ(cancel.layer().cornerRadius(), 4);
    EXPECT_TRUE(cancel.clipsToBounds());

    auto two = KWAlertView::initWithTitleUpdateStyle(std::string("Version 2"), std::string("Notes"),
        std::string("Later"), std::string("Update"), false, std::nullopt, nullptr, {});
    // Two buttons share the width with a gap of 10: 20 + 125 + 10 + 125 + 20 = 300. Cancel then
    // loses the red fill and the bold font.
    expectRect(two->buttons()[0]->frame(), ui::Rect(20, buttonsY, 125, 44), "cancel of two");
    expectRect(two->buttons()[1]->frame(), ui::Rect(155, buttonsY, 125, 44), "other of two");
    EXPECT_EQ(two->cancelButton()->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(two->cancelButton()->currentTitleColor(), ui::Color::rgb255(49, 49, 49));
    EXPECT_EQ(two->cancelButton()->titleLabel().font(), ui::Font::systemFont(17));
    EXPECT_NEAR(two->alertView()->frame().height(), box, kEps);

    // Without a message the buttons keep the same distance under the heading.
    auto bare = KWAlertView::initWithTitleUpdateStyle(
        std::string("Version 2"), std::nullopt, std::nullopt, KWAlertView::Texts {}, false, std::nullopt, nullptr, {});
    // The heading ends at 70 + 40 = 110, and 20.5 more gives 130.5.
    EXPECT_NEAR(bare->buttonsY(), 130.5, kEps);
}

TEST_F(KWAlertViewTest, EachButtonReportsItsIndexAndOnlyCancelCancels)
{
    // A new alert for each button, since a tap closes it. Index 0 is cancel, 1 and 2 are the
    // others in the order given.
    for (int tapped = 0; tapped < 3; ++tapped) {
        Recorded r;
        auto alert = KWAlertView::showAlertWithTitle(std::string("Title"), std::string("Message"),
            std::string("Cancel"), KWAlertView::Texts { { "One", "Two" } }, recorder(r));
        ASSERT_TRUE(onScreen(*alert));
        EXPECT_TRUE(alert->isVisible());
        ASSERT_TRUE(uitest::tap(*alert->buttons()[size_t(tapped)]));
        // isVisible() turns false at the tap, well before the fade has ended and the completion
        // has run.
        EXPECT_FALSE(alert->isVisible());
        uitest::advance(0.1);
        EXPECT_EQ(r.calls, 0) << "the completion waits for the fade";
        // Together with the 0.1 before, a quarter of a second has passed; the fade must be over by
        // then.
        uitest::advance(0.15);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.index, tapped);
        EXPECT_EQ(r.cancelled, tapped == 0);
        // Waiting on shows that no later step calls the completion a second time, and that stack
        // and window have been let go.
        uitest::advance(1);
        EXPECT_EQ(r.calls, 1);
        EXPECT_TRUE(KWAlertViewStack::sharedInstance().alertViews().empty());
        EXPECT_FALSE(alert->alertWindow());
    }
}

TEST_F(KWAlertViewTest, StackedCancelIsStillIndexZero)
{
    Recorded r;
    auto alert = KWAlertView::showAlertWithTitle(
        std::string("Title"), std::string("Message"), std::string("Cancel"), std::string("Other"), true, recorder(r));
    // Other on top, cancel at the bottom.
    EXPECT_LT(alert->buttons()[1]->frame().y(), alert->cancelButton()->frame().y());
    ASSERT_TRUE(uitest::tap(*alert->cancelButton()));
    uitest::advance(0.3);
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.index, 0);
}

TEST_F(KWAlertViewTest, ClosingInCodeAndByIndex)
{
    Recorded r;
    auto alert = KWAlertView::showAlertWithTitle(
        std::string("Title"), std::string("Message"), std::string("Cancel"), std::string("Other"), recorder(r));
    // With two buttons the valid indexes are 0 and 1. 2 and -1 are both ignored: the alert stays
    // open and no completion runs.
    alert->dismissWithClickedButtonIndex(2, true);
    alert->dismissWithClickedButtonIndex(-1, true);
    uitest::advance(1);
    EXPECT_EQ(r.calls, 0);
    EXPECT_TRUE(alert->isVisible());

    alert->dismissWithClickedButtonIndex(1, true);
    // A second request during the closing must not produce a second completion.
    alert->dismissWithClickedButtonIndex(1, true); // already closing
    uitest::advance(0.3);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.index, 1);

    Recorded silent;
    auto other = KWAlertView::showAlertWithTitle(std::string("Title"), std::string("Message"), recorder(silent));
    // Closing without an index is silent: the alert goes and leaves the stack, but its completion
    // is not called.
    other->dismiss();
    uitest::advance(1);
    EXPECT_EQ(silent.calls, 0);
    EXPECT_FALSE(onScreen(*other));
    EXPECT_TRUE(KWAlertViewStack::sharedInstance().alertViews().empty());
}

TEST_F(KWAlertViewTest, StackedAlertsCloseInTurn)
{
    Recorded ra, rb;
    auto a = KWAlertView::showAlertWithTitle(std::string("A"), std::string("first"), recorder(ra));
    auto b = KWAlertView::showAlertWithTitle(std::string("B"), std::string("second"), recorder(rb));
    // The newer alert takes the screen from the older one, which keeps its place in the stack and
    // waits.
    EXPECT_FALSE(onScreen(*a));
    EXPECT_TRUE(onScreen(*b));
    EXPECT_TRUE(a->isVisible()); // covered, still open
    EXPECT_EQ(KWAlertViewStack::sharedInstance().alertViews(), (std::vector<std::shared_ptr<KWAlertView>> { a, b }));
    EXPECT_TRUE(b->alertWindow()->isKeyWindow());

    // Showing an alert that is open changes nothing.
    a->show();
    EXPECT_FALSE(onScreen(*a));
    EXPECT_EQ(KWAlertViewStack::sharedInstance().alertViews().size(), 2u);

    ui::View::clearRecordedAnimations();
    // Searched within b's view, because both alerts have a button titled "OK".
    ASSERT_TRUE(uitest::tap(*uitest::findByText("OK", b->view().get())));
    uitest::advance(0.25);
    EXPECT_EQ(rb.calls, 1);
    // Closing the top alert brings back the one below, with key window, pop animation and full
    // backdrop, without anyone calling show() again.
    EXPECT_TRUE(onScreen(*a));
    EXPECT_TRUE(a->alertWindow()->isKeyWindow());
    EXPECT_TRUE(a->alertView()->layer().animationForKey("showAlert"));
    EXPECT_EQ(a->backgroundView()->alpha(), 1);
    EXPECT_FALSE(b->alertWindow());

    ASSERT_TRUE(uitest::tap(*uitest::findByText("OK", a->view().get())));
    uitest::advance(0.5);
    EXPECT_EQ(ra.calls, 1);
    EXPECT_FALSE(a->alertWindow());
    EXPECT_TRUE(KWAlertViewStack::sharedInstance().alertViews().empty());
    // No alert window may stay behind above the client's own, where it could swallow touches.
    for (auto& w : uitest::visibleWindows())
        EXPECT_EQ(w->windowLevel(), ui::WindowLevelNormal);
}

TEST_F(KWAlertViewTest, CoveredAlertClosedInCodeDoesNotComeBack)
{
    auto a = KWAlertView::showAlertWithTitle(std::string("A"), std::string("first"));
    auto b = KWAlertView::showAlertWithTitle(std::string("B"), std::string("second"));
    // Closed from below the top: it leaves the stack without disturbing b. Its place is gone, so a
    // later closing of b has nothing to bring back.
    a->dismiss();
    uitest::advance(0.5);
    EXPECT_EQ(KWAlertViewStack::sharedInstance().alertViews(), (std::vector<std::shared_ptr<KWAlertView>> { b }));
    EXPECT_TRUE(onScreen(*b));
    EXPECT_FALSE(onScreen(*a));
}

TEST_F(KWAlertViewTest, AlertShownFromACompletionStaysOnScreen)
{
    std::shared_ptr<KWAlertView> next;
    auto first = KWAlertView::showAlertWithTitle(std::string("A"), std::string("first"),
        [&](bool, int64_t) { next = KWAlertView::showAlertWithTitle(std::string("B"), std::string("second")); });
    first->dismissWithClickedButtonIndex(0, false);
    // Without animation the completion has already run when the call returns; no time needs to
    // pass before next is set.
    ASSERT_TRUE(next);
    // Any step still pending from the first alert gets its chance to run before the second is
    // checked.
    uitest::advance(1);
    EXPECT_TRUE(onScreen(*next));
    EXPECT_EQ(KWAlertViewStack::sharedInstance().alertViews(), (std::vector<std::shared_ptr<KWAlertView>> { next }));
}

TEST_F(KWAlertViewTest, ShowingFadesTheBackdropInAndPopsTheBoxIn)
{
    // Recorded animations pile up across calls; clearing them makes front() the first one of this
    // alert.
    ui::View::clearRecordedAnimations();
    auto alert = KWAlertView::showAlertWithTitle(std::string("Title"), std::string("Message"));
    // The property holds its final value at once, while the animation shows the way there.
    EXPECT_EQ(alert->backgroundView()->alpha(), 1);
    ASSERT_FALSE(ui::View::recordedAnimations().empty());
    EXPECT_DOUBLE_EQ(ui::View::recordedAnimations().front().duration, 0.3);
    auto animation
        = std::dynamic_pointer_cast<ui::KeyframeAnimation>(alert->alertView()->layer().animationForKey("showAlert"));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->keyPath, "transform");
    // The box starts at 1.2 times its size, is at 1.05 halfway, 0.15 seconds in, and ends at its
    // natural size.
    EXPECT_EQ(animation->keyTimes, (std::vector<double> { 0, 0.5, 1 }));
    ASSERT_EQ(animation->values.size(), 3u);
    EXPECT_EQ(std::get<ui::AffineTransform>(animation->values[0]), ui::AffineTransform::scale(1.2, 1.2));
    EXPECT_EQ(std::get<ui::AffineTransform>(animation->values[1]), ui::AffineTransform::scale(1.05, 1.05));
    EXPECT_EQ(std::get<ui::AffineTransform>(animation->values[2]), ui::AffineTransform::identity());
    EXPECT_DOUBLE_EQ(animation->duration, 0.3);
    // The last key frame stays in force after the end, which is why the animation is also kept on
    // the layer.
    EXPECT_EQ(animation->fillMode, ui::FillMode::Forwards);
    EXPECT_FALSE(animation->removedOnCompletion);
    EXPECT_EQ(alert->alertWindow()->windowLevel(), ui::WindowLevelAlert);
    EXPECT_EQ(alert->alertWindow()->rootViewController(), alert);

    // The backdrop takes a tap and nothing happens.
    EXPECT_TRUE(uitest::tapAt({ 5, 5 }));
    uitest::advance(1);
    EXPECT_TRUE(onScreen(*alert));
    alert->setTapToDismissEnabled(false); // no recogniser: nothing
    EXPECT_FALSE(alert->tap());
}

TEST_F(KWAlertViewTest, LandscapeAlertsTurnTheirRootAndBackdrop)
{
    struct Case {
        const char* rotation;
        double angle;
    };
    // The name of the rotation picks a quarter turn one way or the other; "up" means no turn at
    // all.
    const Case cases[] = { { "left", std::numbers::pi / 2 }, { "right", -std::numbers::pi / 2 }, { "up", 0 } };
    for (const auto& c : cases) {
        auto alert = KWAlertView::showAlertWithTitle(
            std::string("Title"), std::string("Message"), std::string("Cancel"), std::string("Other"), c.rotation, {});
        const auto turn = ui::AffineTransform::rotation(c.angle);
        // Root view and backdrop are compared on their own transforms. The terms a and b are
        // enough to tell the three angles apart, as the sign of b separates left from right.
        for (const ui::View* v : { alert->view().get(), alert->backgroundView().get() }) {
            EXPECT_NEAR(v->transform().a, turn.a, kEps) << c.rotation;
            EXPECT_NEAR(v->transform().b, turn.b, kEps) << c.rotation;
        }
        EXPECT_NEAR(alert->alertView()->frame().width(), 270, kEps);
        EXPECT_NEAR(alert->alertView()->center().x, 187.5, kEps);
        // Closes the alert before the next case, so that none is built over an earlier one.
        alert->dismiss(nullptr, false);
        uitest::advance(1);
    }
}

TEST_F(KWAlertViewTest, BoxStepsAboveTheKeyboardAndBack)
{
    // The tall content view makes the box 422.4 high, so that it reaches down to 333.5 + 211.2 =
    // 544.7 and a keyboard of 216, whose top is at 451, covers part of it.
    auto alert = KWAlertView::showAlertWithTitle(std::string("Title"), std::string("Message"), std::string("Cancel"),
        std::string("Other"), content(200, 300), {});
    const ui::Rect box = alert->alertView()->frame();
    // The posted frame has the same y for any keyboard, so the expected step can come only from
    // its height.
    auto post = [](const char* name, double height) {
        foundation::NotificationCenter::defaultCenter().post(name, nullptr,
            { { ui::Keyboard::frameBeginKey, { { "x", 0 }, { "y", 667 }, { "width", 375 }, { "height", height } } } });
    };
    ASSERT_GT(box.maxY(), 667 - 216);
    post(ui::Keyboard::willShowNotification, 216);
    // The box ends 20 above the keyboard: its top goes to 667 - 216 - 422.4 - 20 = 8.6. It is
    // moved, not resized.
    EXPECT_NEAR(alert->alertView()->frame().y(), 667 - 216 - box.height() - 20, kEps);
    EXPECT_EQ(alert->alertView()->frame().size, box.size);
    EXPECT_EQ(ui::View::recordedAnimations().back().options, ui::AnimationOptions(7) << 16);
    EXPECT_DOUBLE_EQ(ui::View::recordedAnimations().back().duration, 0.35);
    post(ui::Keyboard::willHideNotification, 216);
    EXPECT_NEAR(alert->alertView()->center().y, 333.5, kEps);

    // A keyboard that leaves room, or one while closing, moves nothing.
    post(ui::Keyboard::willShowNotification, 50);
    EXPECT_NEAR(alert->alertView()->center().y, 333.5, kEps);
    alert->dismiss();
    // The alert is already closing, so its box stays where it is and the fade is not mixed with a
    // jump.
    post(ui::Keyboard::willShowNotification, 216);
    EXPECT_NEAR(alert->alertView()->center().y, 333.5, kEps);
}

TEST_F(KWAlertViewTest, DraggingOutOfAButtonClearsItsBackground)
{
    auto alert = KWAlertView::showAlertWithTitleStyle(std::string("Version 2"), std::string("Notes"), {});
    const auto& button = *alert->cancelButton();
    EXPECT_EQ(button.backgroundColor(), ui::Color::rgb255(240, 72, 72));
    ui::Point centre;
    ASSERT_TRUE(uitest::centreOnScreen(button, centre));
    {
        // The finger touches down when it is made. Moving it 200 down takes it clear of the 44
        // high button before it lifts.
        uitest::Finger finger(centre);
        finger.moveTo({ centre.x, centre.y + 200 });
        finger.lift();
    }
    // Leaving the button clears its fill, the red of this look included, and lifting outside does
    // not restore it.
    EXPECT_EQ(button.backgroundColor(), ui::Color::clear());
    uitest::advance(1);
    EXPECT_TRUE(onScreen(*alert)); // lifted outside: not pressed
}

TEST_F(KWAlertViewTest, CustomizationColoursPressedButtons)
{
    auto alert = KWAlertView::showAlertWithTitle(std::string("Title"), std::string("Message"), std::string("Cancel"),
        KWAlertView::Texts { { "One", "Two" } }, {});
    // This colour belongs to the first other button. The third button, coloured by the same call
    // below, gets a default of its own instead.
    alert->setOtherButtonBackgroundColor(ui::Color::red());
    alert->setCustomBackgroundColorForButton(alert->otherButton().get());
    EXPECT_EQ(alert->otherButton()->backgroundColor(), ui::Color::red());
    alert->setCustomBackgroundColorForButton(alert->buttons()[2].get());
    EXPECT_EQ(alert->buttons()[2]->backgroundColor(), ui::Color::rgb255(94, 196, 221));

    alert->setAllButtonsBackgroundColor(ui::Color::blue());
    ui::Point centre;
    ASSERT_TRUE(uitest::centreOnScreen(*alert->cancelButton(), centre));
    {
        uitest::Finger finger(centre);
        // Checked while the finger is still down, since the colour set for all buttons shows on
        // pressing.
        EXPECT_EQ(alert->cancelButton()->backgroundColor(), ui::Color::blue());
        // Cancelled rather than lifted: lifting on the button would count as a tap and close the
        // alert that the rest of the test uses.
        finger.cancel();
    }
    alert->setOtherButtonTextColor(ui::Color::green(), 2);
    EXPECT_EQ(alert->buttons()[2]->titleColor(ui::ControlState::Highlighted), ui::Color::green());
    // An index past the last button must be ignored; the check is that the call returns normally.
    alert->setOtherButtonTextColor(ui::Color::green(), 7); // no such button

    alert->useDefaultIOS7Style();
    // The style replaces the normal title colour of all three buttons, cancel included, and the
    // pressed colour set above.
    for (auto& b : alert->buttons())
        EXPECT_EQ(b->titleColor(ui::ControlState::Normal), ui::Color::rgb255(0, 122, 255));
    EXPECT_EQ(alert->allButtonsBackgroundColor(), ui::Color::rgb255(217, 217, 217));
    EXPECT_EQ(alert->alertView()->backgroundColor(), ui::Color::whiteColor());
}

TEST_F(KWAlertViewTest, DisplayWidthCountsIdeographsTwice)
{
    EXPECT_EQ(KWAlertView::convertToInt(""), 0);
    EXPECT_EQ(KWAlertView::convertToInt("ab"), 2);
    // Two letters count 1 each and two ideographs 2 each: 2 + 4 = 6, although UTF-8 needs eight
    // bytes for them.
    EXPECT_EQ(KWAlertView::convertToInt("ab中文"), 6);
    EXPECT_EQ(KWAlertView::convertToInt("一"), 1); // U+4E00 lies below the range
}

TEST_F(KWAlertViewTest, PlatformAnswers)
{
    auto alert = KWAlertView::initWithTitle(
        std::string("T"), std::string("M"), std::nullopt, KWAlertView::Text(), false, std::nullopt, nullptr, {});
    EXPECT_EQ(alert->supportedInterfaceOrientations(), 30u);
    EXPECT_TRUE(alert->shouldAutorotate());
    // Changed twice after the alert was built, to show that it asks the application at the time of
    // the call and does not keep an earlier answer.
    ui::Application::shared().setStatusBarHidden(true);
    EXPECT_TRUE(alert->prefersStatusBarHidden());
    ui::Application::shared().setStatusBarHidden(false);
    EXPECT_FALSE(alert->prefersStatusBarHidden());
}

} // namespace
