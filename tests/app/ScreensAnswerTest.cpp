// The top layer's answers to what the lower layers ask, as the application installs them:
// the server client's hint, alert and registration start, the sign-in screen's overlay under
// an error toast, and the screen values the server client reads.
#include "support/ScratchSandbox.h"
#include "support/UiFixture.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/signin/LoginViewController.h"
#include "components/ClientState.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "contacts/ContactDetailViewController.h"
#include "controls/KWAlertView.h"
#include "controls/KWAlertViewStack.h"
#include "controls/TotastView.h"
#include "controls/customHintView.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"
#include "server/CMError.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <atomic>
#include <filesystem>

namespace {

using fenwa::test::makeScratchSandbox;
using fenwa::test::removeScratchSandbox;

// The count is atomic so that a sign-out reported from a worker thread can be counted while the
// test polls it from its own.
class SignOutListener : public CloudManagerDelegate {
public:
    void didLogoffWithSuccess() override { ++signOuts; }
    std::atomic<int> signOuts { 0 };
};

// The application delegate with its main window shown, English texts, a fresh sandbox, and
// no server: requests fail at once.
class ScreensAnswerTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // A failed ASSERT inside a helper returns from that helper alone; this wrapper also ends
        // SetUp, so nothing below runs without a sandbox.
        ASSERT_NO_FATAL_FAILURE(makeScratchSandbox(sandboxRoot));
        // Keychain and user defaults are shared by the whole process, so they are emptied here as
        // well as in TearDown, whatever an earlier test left behind.
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();
        // The language is pinned because the session test compares the hint with a literal English
        // sentence.
        foundation::Bundle::main().setPreferredLanguages({ "en" });
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        app->setWindow(window);
        ui::Application::shared().setDelegate(app);
        cloud = CloudManager::sharedInstance();
        // The reset comes before the address, the listener and the network type, so that it cannot
        // undo them.
        cloud->resetForTesting();
        cloud->setServerAddress("127.0.0.1:1");
        cloud->addDelegate(listener);
        cloud->setNetworkType(1);
        uitest::pump();
    }
    void TearDown() override
    {
        // This is a copy of the list, so an alert that leaves the stack on dismissal does not
        // disturb the loop. It runs from the last alert to the first.
        auto open = KWAlertViewStack::sharedInstance().alertViews();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            (*it)->dismiss(nullptr, false);
        // Background work still queued could reach the client after its reset, so the main loop is
        // pumped until the global queue is empty.
        pumpUntil([] { return foundation::globalPendingCount() == 0; });
        uitest::pump();
        cloud->resetForTesting();
        foundation::Bundle::main().resetPreferredLanguages();
        UiFixture::TearDown();
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();
        removeScratchSandbox(sandboxRoot);
    }
    // Counts the "avlogout" entries in the engine's record. This fixture never clears that record,
    // so a caller takes the count before its action and compares, rather than expecting an
    // absolute number.
    size_t engineSignOuts() const
    {
        size_t n = 0;
        for (auto& op : GlobalManager::shareManager()->zrengiObj()->operations())
            n += op.name == "avlogout";
        return n;
    }
    // The detail lines of the window's hint, joined.
    std::string hintDetail() const
    {
        // Reads the labels that are direct children of the hint's first subview and joins their
        // texts in child order, with no separator. Without a hint the result is empty; a hint
        // without subviews makes at(0) throw.
        std::string text;
        if (auto hint = customHintView::hintViewInView(window.get()))
            for (auto& view : hint->subviews().at(0)->subviews())
                if (auto* label = dynamic_cast<ui::Label*>(view.get()))
                    text += label->text();
        return text;
    }
    // Saves a signed-in account to the database and returns the same object, so a test can also
    // hand it to the client. The check is an EXPECT because ASSERT returns without a value, which
    // does not compile in a function that returns one.
    std::shared_ptr<LoginInfo> storeSignedInAccount()
    {
        auto account = std::make_shared<LoginInfo>();
        account->setAccountId(1001);
        account->setIsLogined(true);
        account->setServer("127.0.0.1:1");
        EXPECT_TRUE(DBManager::sharedInstance()->saveData(*account));
        return account;
    }

    std::filesystem::path sandboxRoot;
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CloudManager> cloud;
    std::shared_ptr<SignOutListener> listener = std::make_shared<SignOutListener>();
};

TEST_F(ScreensAnswerTest, AnEndedSessionShowsTheHintOverTheMainWindowAndSignsOut)
{
    cloud->setCurrentLoginInfo(storeSignedInAccount());
    // Set to true first, so that the false expected at the end proves a change.
    GlobalManager::shareManager()->setIsLogOff(true);
    const size_t before = engineSignOuts();

    // From a worker, as the server calls report.
    foundation::dispatchGlobal(
        [] { CloudManager::handleCMError(CMError::errorWithHttpStatus(401, 0, "info"), false); });
    // The error is raised on a worker and the hint appears some time later, so the test pumps the
    // main loop until it is there instead of checking at once.
    ASSERT_TRUE(pumpUntil([&] { return customHintView::hintViewInView(window.get()) != nullptr; }));
    EXPECT_EQ(hintDetail(), "Your session has ended. Please sign in again.");
    EXPECT_TRUE(uitest::findByText("OK", customHintView::hintViewInView(window.get()).get()));

    // The sign-out is awaited separately, since a visible hint does not show that it has finished.
    // The engine's count is read after that.
    ASSERT_TRUE(pumpUntil([&] { return listener->signOuts == 1; }));
    EXPECT_EQ(engineSignOuts(), before + 1);
    EXPECT_FALSE(GlobalManager::shareManager()->isLogOff()); // the sign-in screen stays put
}

TEST_F(ScreensAnswerTest, AnIncompleteSipAccountShowsTheSharedAlertWithoutATitle)
{
    // The four empty strings make the account incomplete; the alert is expected after a single
    // pump, with no wait for a server.
    cloud->configureProxyConfigWithUserName("", "", "", "", "tcp");
    uitest::pump();
    auto alerts = KWAlertViewStack::sharedInstance().alertViews();
    // Fatal on purpose: back() below is undefined on an empty list.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back()->messageLabel()->text(), "用户信息错误不能注册！");
    EXPECT_TRUE(alerts.back()->titleLabel()->text().empty());
}

TEST_F(ScreensAnswerTest, ResumingASignInStartsTheDashboardsRegistrationTimer)
{
    auto dashboard = std::make_shared<DashBoardViewController>();
    dashboard->view(); // its first load records it
    // Counted after the view has loaded, so that timers started by the load itself are not taken
    // for the registration timer. Exactly one more is expected below.
    const size_t timersBefore = foundation::RunLoop::main().timerCount();

    cloud->loginWithPrevLoginInfo(storeSignedInAccount());
    EXPECT_TRUE(pumpUntil([&] { return foundation::RunLoop::main().timerCount() == timersBefore + 1; }));
}

TEST_F(ScreensAnswerTest, AnErrorToastTakesTheSignInScreensOverlayAway)
{
    auto signIn = std::make_shared<LoginViewController>();
    window->setRootViewController(signIn);
    signIn->setHUD(ui::ProgressOverlay::showAddedTo(*signIn->view(), false));
    uitest::pump();
    // Without this check the last expectation would also pass for an overlay that had never been
    // shown.
    ASSERT_TRUE(signIn->HUD()->isShowing());

    // The toast is handed the window and not the overlay, so the overlay can go only if the
    // toast's side finds the sign-in screen by itself.
    TotastView::showToastErrorImg("Wrong password", *window);
    EXPECT_FALSE(signIn->HUD()->isShowing());
}

TEST_F(ScreensAnswerTest, TheContactCardsVideoCallFlagIsWhatTheServerClientReads)
{
    auto card = std::make_shared<ContactDetailViewController>();
    card->view(); // records itself
    card->setIsClickVideoCall(true);
    EXPECT_TRUE(ClientState::isClickVideoCall());

    // A card shown since has started no call.
    auto newer = std::make_shared<ContactDetailViewController>();
    // The first card is still alive and its flag was set to true, so a false answer below shows
    // that the client reads the card loaded last, not whichever card has the flag.
    newer->view();
    EXPECT_FALSE(newer->isClickVideoCall());
    EXPECT_FALSE(ClientState::isClickVideoCall());
}

} // namespace
