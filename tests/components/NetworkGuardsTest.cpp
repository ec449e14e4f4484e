/*
 * Checks the two guards that stop an action when there is no network: validateSipServer() answers
 * with an alert that waits for its button, validateHttpRequest() with a notice that goes away by
 * itself. The network state is simulated and time is moved by hand, so the tests need neither a
 * real connection nor real waiting.
 */
#include "support/UiFixture.h"

#include "components/ClientState.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"

using foundation::Reachability;
using foundation::ReachabilityStatus;

namespace {

class NetworkGuardsTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        foundation::Bundle::main().setPreferredLanguages({ "en" });
        // Set before the monitor is first asked for, so the tests begin with a network whatever
        // the machine's own state is.
        Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWiFi);
        NetworkStatusMonitor::getInstance();
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        ClientState::setMainWindow(window);
    }
    void TearDown() override
    {
        // The simulated status, the language and the main window are shared by the whole process,
        // so they are put back before the base class finishes.
        Reachability::setSimulatedStatus(std::nullopt);
        foundation::Bundle::main().resetPreferredLanguages();
        ClientState::setMainWindow(nullptr);
        UiFixture::TearDown();
    }
    void loseTheNetwork()
    {
        Reachability::setSimulatedStatus(ReachabilityStatus::notReachable);
        // Lets the status change reach the code that listens for it; the guards are asked only
        // after that.
        uitest::pump();
        ASSERT_TRUE(PublicUtil::isNetNotLink());
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(NetworkGuardsTest, WithANetworkBothGuardsLetTheActionThrough)
{
    EXPECT_FALSE(PublicUtil::isNetNotLink());
    EXPECT_TRUE(PublicUtil::validateSipServer());
    EXPECT_TRUE(PublicUtil::validateHttpRequest());
    EXPECT_FALSE(uitest::findByClass<ui::AlertView>());
    EXPECT_FALSE(ui::ProgressOverlay::overlayFor(*window));
}

TEST_F(NetworkGuardsTest, ScreenGuardRefusesAtOnceAndItsAlertWaitsForTheButton)
{
    loseTheNetwork();
    EXPECT_FALSE(PublicUtil::validateSipServer());
    uitest::pump();
    auto alert = uitest::findByClass<ui::AlertView>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), PublicUtil::multiLanguageString("error.note.internetLost"));
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitle(alert->cancelButtonIndex()), "OK");

    // Thirty seconds is far beyond the other notice's three, which shows that this alert has no
    // timer.
    uitest::advance(30);
    ASSERT_TRUE(alert->isVisible()); // stays until pressed
    auto ok = uitest::findByText("OK");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(uitest::tap(*ok));
    uitest::advance(1);
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(NetworkGuardsTest, ServerGuardShowsA3SecondNoticeOnTheAppWindow)
{
    loseTheNetwork();
    EXPECT_FALSE(PublicUtil::validateHttpRequest());
    auto* overlay = ui::ProgressOverlay::overlayFor(*window);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->mode(), ui::ProgressOverlayMode::CustomView);
    EXPECT_EQ(overlay->detailsLabelText(), PublicUtil::multiLanguageString("error.webDisconnected"));
    EXPECT_TRUE(overlay->customView());

    uitest::advance(2.9);
    EXPECT_TRUE(ui::ProgressOverlay::overlayFor(*window));
    // Reaches three seconds in all, adds the fade, and then a hundredth more so that rounding
    // cannot leave the clock just short of the end.
    uitest::advance(0.1 + ui::ProgressOverlay::fadeDuration + 0.01);
    EXPECT_FALSE(ui::ProgressOverlay::overlayFor(*window)); // hidden and taken off the window
}

} // namespace
