/*
 * Presents an alert controller over a root view controller, types into its field and taps a
 * button. It checks the layout of the box and, above all, the order at the end: the alert leaves
 * the screen first and the button's handler runs afterwards, still able to read the typed text.
 */
#include "support/UiFixture.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

class AlertControllerTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        root = std::make_shared<ViewController>();
        main = std::make_shared<Window>();
        main->setRootViewController(root);
        main->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Taken down in reverse order of setup: the window gives up its controller and is released
        // while the fixture is still up.
        main->setRootViewController(nullptr);
        main.reset();
        UiFixture::TearDown();
    }
    std::shared_ptr<ViewController> root;
    std::shared_ptr<Window> main;
};

TEST_F(AlertControllerTest, AButtonDismissesTheAlertAndThenRunsItsHandlerWithTheFieldsAsTyped)
{
    std::vector<std::string> events;
    auto alert = std::make_shared<AlertController>("Name", "Who is there?");
    alert->addTextField([](TextField& field) { field.setPlaceholder("name"); });
    alert->addAction({ "Cancel", AlertController::ActionStyle::Cancel, [&] { events.push_back("cancel"); } });
    // The alert holds its handlers, so a handler that held the alert strongly would form a cycle
    // and neither would be freed. The test's own pointer keeps the alert alive, so lock() succeeds
    // when the handler runs.
    std::weak_ptr<AlertController> weak = alert;
    alert->addAction({ "OK", AlertController::ActionStyle::Default, [&, weak] {
                          events.push_back("ok " + weak.lock()->textFields()[0]->text());
                          // Tells the order apart: "gone" is recorded only if the root has already
                          // dropped the alert by the time the handler runs.
                          events.push_back(root->presentedViewController() ? "still shown" : "gone");
                      } });
    root->presentViewController(alert, true);
    uitest::pump();
    EXPECT_TRUE(uitest::findByText("Who is there?"));
    // Over the screen, which stays behind it; two buttons side by side under the field.
    EXPECT_EQ(alert->modalPresentationStyle(), ModalPresentationStyle::OverFullScreen);
    auto cancel = alert->buttonTitled("Cancel");
    auto ok = alert->buttonTitled("OK");
    ASSERT_TRUE(cancel && ok);
    EXPECT_FALSE(alert->buttonTitled("Later"));
    // Equal tops and half the box width each place the two buttons side by side.
    EXPECT_EQ(cancel->frame().minY(), ok->frame().minY());
    EXPECT_EQ(cancel->frame().width(), AlertController::boxWidth / 2);
    EXPECT_GT(cancel->frame().minY(), alert->textFields()[0]->frame().maxY());

    ASSERT_TRUE(uitest::type(*alert->textFields()[0], "Li"));
    ASSERT_TRUE(uitest::tap(*ok));
    // Gives the animated dismissal a second of clock time before the events are compared.
    uitest::advance(1);
    EXPECT_EQ(events, (std::vector<std::string> { "ok Li", "gone" }));
    EXPECT_FALSE(uitest::findByText("Who is there?"));
}

} // namespace
