/*
 * Drives the quality-of-service settings screen as a user would: open() loads it from its
 * storyboard and shows it, enter() types into the alert of one value button, and the labels are
 * read back. The alert and the two choice lists are found through the fixture's navigation
 * controller, not through the screen. What is pressed therefore has to be pumped before the result
 * can be looked up. The input rule is also checked directly, through the static acceptedValue.
 */
#include "app/ShellScreenFixture.h"

#include "app/settings/QoSDelayViewController.h"
#include "app/settings/QosSettingViewController.h"
#include "app/settings/QosViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace {

class QosScreensTest : public fenwa::test::ShellScreenFixture {
protected:
    void open()
    {
        // The overrides fix the texts that the tests compare with, the "0-63" placeholder and "Low
        // delay", and must be in place before the screen is made.
        foundation::Bundle::main().setInfoOverrides({ { "Setting.delaynormal", "Normal" }, { "Setting.lowdelay", "Low delay" },
            { "Setting.input0-7", "0-7" }, { "Setting.input0-63", "0-63" } });
        screen = QosViewController::fromStoryboard();
        ASSERT_NE(screen, nullptr);
        show(screen);
    }
    // Types into the value alert of that button and confirms.
    void enter(const std::shared_ptr<ui::Button>& button, const std::string& typed)
    {
        // The button is passed as the sender, and the sender decides which value the alert edits.
        screen->buttonMethod(button.get());
        uitest::pump();
        auto* alert = dynamic_cast<ui::AlertController*>(navigation->presentedViewController());
        ASSERT_NE(alert, nullptr);
        ASSERT_EQ(alert->textFields().size(), 1u);
        alert->textFields()[0]->setText(typed);
        // The last action is taken as the confirming one and its button is found by that action's
        // own title, so the helper doesn't depend on the wording.
        auto confirm = alert->buttonTitled(alert->actions().back().title);
        ASSERT_NE(confirm, nullptr);
        confirm->sendActions(ui::ControlEvent::TouchUpInside);
        // The next enter() takes whatever is presented at that time, so this alert has to be gone
        // by then.
        uitest::advance(1);
    }
    std::shared_ptr<QosViewController> screen;
};

TEST_F(QosScreensTest, ValueBoundaries)
{
    // The limit itself is taken and one above it is not: 7 and 63 pass, 8 and 64 fail. Leading
    // zeros don't count, so "007" is 7, but a space, a sign or a letter refuses the whole text.
    // The 20-digit row is larger than a 64-bit integer can hold and must be refused, not wrapped
    // round into the range.
    const struct {
        const char* typed;
        int limit;
        bool taken;
    } cases[] = {
        { "7", 7, true }, { "8", 7, false }, { "0", 7, true }, { "63", 63, true }, { "64", 63, false },
        { "", 63, false }, { "-1", 7, false }, { "3a", 63, false }, { " 5", 7, false }, { "007", 7, true },
        { "99999999999999999999", 63, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QosViewController::acceptedValue(c.typed, c.limit).has_value(), c.taken) << '"' << c.typed << '"';

    open();
    enter(screen->pvideoBtn(), "7");
    EXPECT_EQ(screen->pvideoLb()->text(), "7");
    // 8 is over the limit of 7, so the label has to keep the 7 entered before.
    enter(screen->pvideoBtn(), "8");
    EXPECT_EQ(screen->pvideoLb()->text(), "7");
    enter(screen->daudioBtn(), "63");
    EXPECT_EQ(screen->daudioLb()->text(), "63");
    enter(screen->daudioBtn(), "64");
    // Two refusals in a row, 64 and no text, are covered by the one check that follows: the 63
    // must outlive both.
    enter(screen->daudioBtn(), "");
    EXPECT_EQ(screen->daudioLb()->text(), "63");
    // This value was never edited, so its 0 shows that the entries above went to their own labels.
    EXPECT_EQ(screen->paudioLb()->text(), "0");
}

TEST_F(QosScreensTest, InputAlertTakesDigitsOnly)
{
    open();
    screen->buttonMethod(screen->dvideoBtn().get());
    uitest::pump();
    auto* alert = dynamic_cast<ui::AlertController*>(navigation->presentedViewController());
    ASSERT_NE(alert, nullptr);
    auto& field = *alert->textFields()[0];
    EXPECT_EQ(field.placeholder(), "0-63");
    EXPECT_EQ(field.keyboardType(), ui::KeyboardType::NumberPad);
    ASSERT_NE(field.delegate(), nullptr);
    // The delegate judges the text being put in, not the whole field: "42" may go in, while the
    // one letter in "4x" turns down the digit as well.
    EXPECT_TRUE(field.delegate()->shouldChangeCharactersInRange(field, {}, "42"));
    EXPECT_FALSE(field.delegate()->shouldChangeCharactersInRange(field, {}, "4x"));
    // A sender that is no value button opens nothing.
    alert->dismissViewController(false);
    // The first alert must be off the screen, or the null check below would find it instead of a
    // new one.
    uitest::pump();
    ui::Button other;
    screen->buttonMethod(&other);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(QosScreensTest, SchemeAndDelayChoicesShowInTheLabels)
{
    open();
    EXPECT_FALSE(screen->precedenceView()->isHidden());
    EXPECT_TRUE(screen->diffservView()->isHidden());
    screen->qostypeMethod();
    uitest::advance(1);
    auto* scheme = dynamic_cast<QosSettingViewController*>(navigation->topViewController());
    ASSERT_NE(scheme, nullptr);
    // Row 1 is the second scheme; choosing it swaps which of the two value views is hidden.
    scheme->didSelectRowAtIndexPath(*scheme->tableView(), ui::IndexPath::forRow(1, 0));
    uitest::advance(1);
    EXPECT_EQ(screen->qostype()->text(), "Diffserv");
    EXPECT_TRUE(screen->precedenceView()->isHidden());
    EXPECT_FALSE(screen->diffservView()->isHidden());

    screen->qosTypeBtnMethod();
    uitest::advance(1);
    auto* delay = dynamic_cast<QoSDelayViewController*>(navigation->topViewController());
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0))->textLabel()->text(), "Low delay");
    delay->didSelectRowAtIndexPath(*delay->tableView(), ui::IndexPath::forRow(1, 0));
    uitest::advance(1);
    EXPECT_TRUE(isOnTop(screen.get()));
    EXPECT_EQ(screen->delayType()->text(), "Low delay");

    // Back without a choice keeps the label.
    screen->qosTypeBtnMethod();
    uitest::advance(1);
    // Leaves the delay list without selecting a row, so the label must still show the earlier
    // choice.
    navigation->popViewController(false);
    uitest::pump();
    EXPECT_EQ(screen->delayType()->text(), "Low delay");
}

} // namespace
