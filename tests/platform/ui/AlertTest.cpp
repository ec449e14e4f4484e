/*
 * Shows system alerts and action sheets, answers them by tap or in code, and compares the
 * callbacks in the order they came. Delegate calls, and in the first test the completion block
 * too, go into one shared log, so the order between them is checked as well. The alert brings its
 * own window above the main one and gives the key status back when it goes.
 */
#include "support/UiFixture.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

class AlertTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        main = std::make_shared<Window>();
        main->makeKeyAndVisible();
    }
    void TearDown() override
    {
        main.reset();
        UiFixture::TearDown();
    }
    std::shared_ptr<Window> main;
};

// Serves both kinds of dialog with overloads told apart by their first parameter. An alert logs
// clicked, will and did; a sheet logs only clicked and did.
struct AlertLog : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::string> events;
    void clickedButtonAtIndex(AlertView&, int i) override { events.push_back("clicked " + std::to_string(i)); }
    void willDismissWithButtonIndex(AlertView&, int i) override { events.push_back("will " + std::to_string(i)); }
    void didDismissWithButtonIndex(AlertView&, int i) override { events.push_back("did " + std::to_string(i)); }
    void clickedButtonAtIndex(ActionSheet&, int i) override { events.push_back("clicked " + std::to_string(i)); }
    void didDismissWithButtonIndex(ActionSheet&, int i) override { events.push_back("did " + std::to_string(i)); }
};

TEST_F(AlertTest, TheSystemAlertShowsAboveEverythingAndAnswersWithTheTappedButton)
{
    auto log = std::make_shared<AlertLog>();
    // The alert is given the log as a plain pointer, so the log is created first and outlives it.
    auto alert = std::make_shared<AlertView>(
        "", "No network", log.get(), std::string("OK"), std::vector<std::string> {"Retry"});
    alert->setCompletion([&](int i) { log->events.push_back("block " + std::to_string(i)); });
    // The cancel title takes index 0 and the other buttons follow from 1, which makes Retry button
    // 1 in the events below.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    alert->show();
    EXPECT_TRUE(alert->isVisible());
    ASSERT_TRUE(alert->window());
    EXPECT_EQ(alert->window()->windowLevel(), WindowLevelAlert);
    EXPECT_TRUE(alert->window()->isKeyWindow());
    ASSERT_TRUE(uitest::findByText("No network"));

    // Two buttons side by side, the cancel button on the left.
    auto ok = uitest::findByText("OK"), retry = uitest::findByText("Retry");
    ASSERT_TRUE(ok && retry);
    EXPECT_LT(ok->frame().x(), retry->frame().x());
    EXPECT_EQ(ok->frame().y(), retry->frame().y());

    EXPECT_TRUE(uitest::tap(*retry));
    // The delegate hears of the click, then of both steps of the dismissal, and the completion
    // block comes last.
    EXPECT_EQ(log->events, (std::vector<std::string>{"clicked 1", "will 1", "did 1", "block 1"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(alert->window(), nullptr);
    EXPECT_EQ(Application::shared().keyWindow(), main);
    // Only the main window is left, so the alert's own window has gone from the application's list
    // and not merely lost the key status.
    EXPECT_EQ(Application::shared().windows().size(), 1u);
}

TEST_F(AlertTest, AnAlertDismissedInCodeSkipsTheClickAndStacksItsButtonsWhenThereAreMore)
{
    auto log = std::make_shared<AlertLog>();
    // Used once the test's own shared pointer is gone; it stays valid only because the application
    // holds the alert while it is shown.
    AlertView* raw = nullptr;
    {
        auto alert = std::make_shared<AlertView>("Update", "A new version", nullptr, std::string("Later"),
            std::vector<std::string>{"Now", "Never"});
        alert->setDelegate(log.get());
        alert->show();
        raw = alert.get();
    } // the application keeps a shown alert
    // With three buttons the box stacks them. Position and index differ here: Later has index 0
    // but stands at the bottom.
    auto later = uitest::findByText("Later"), now = uitest::findByText("Now"), never = uitest::findByText("Never");
    ASSERT_TRUE(later && now && never);
    EXPECT_LT(now->frame().y(), never->frame().y());
    EXPECT_LT(never->frame().y(), later->frame().y()); // the cancel button last
    // Passing index 0 answers as the cancel button would, but since nobody tapped, the log holds
    // no "clicked 0". After this call raw must not be relied on, because being shown was what kept
    // the alert alive.
    raw->dismiss(0, true);
    EXPECT_EQ(log->events, (std::vector<std::string>{"will 0", "did 0"}));
    EXPECT_FALSE(uitest::findByText("Later"));
}

TEST_F(AlertTest, TheActionSheetRunsTheHandlerOfTheTappedButtonAndTreatsATapOutsideAsCancel)
{
    auto log = std::make_shared<AlertLog>();
    std::vector<std::string> handled;
    auto sheet = std::make_shared<ActionSheet>("", "Sign out?");
    // Indexes follow the order of adding, so OK becomes 0 and Cancel 1; the styles decide which of
    // them is the destructive and which the cancel button.
    sheet->addButton("OK", ActionSheet::ButtonStyle::Destructive, [&] { handled.push_back("ok"); });
    sheet->addButton("Cancel", ActionSheet::ButtonStyle::Cancel);
    sheet->setDelegate(log.get());
    // Starts at a value that neither button has, so an answer that never came would show.
    int answered = -2;
    sheet->setCompletion([&](int i) { answered = i; });
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 1);

    sheet->showInView(*main);
    // The search returns a view, and the title colour can be read only from a button.
    auto okButton = std::dynamic_pointer_cast<Button>(uitest::findByText("OK"));
    ASSERT_TRUE(okButton);
    EXPECT_EQ(okButton->currentTitleColor(), Color::rgb255(255, 59, 48));
    auto cancel = uitest::findByText("Cancel");
    EXPECT_GT(cancel->frame().y(), okButton->frame().maxY()); // a group of its own, below
    // The sheet must end within the 667 points of the portrait screen's height.
    EXPECT_LE(sheet->frame().maxY(), 667);

    EXPECT_TRUE(uitest::tap(*okButton));
    EXPECT_EQ(handled, std::vector<std::string>{"ok"});
    EXPECT_EQ(answered, 0);

    // The same sheet is shown a second time; its delegate and completion are still in place from
    // the first.
    sheet->show();
    // A tap outside counts as the cancel button, so completion gets 1 and the delegate hears both
    // a click and a dismissal for it.
    uitest::tapAt({187, 100}); // the dimmed screen above the sheet
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(log->events, (std::vector<std::string>{"clicked 0", "did 0", "clicked 1", "did 1"}));
}

} // namespace
