/*
 * Checks how CloudManager::handleCMError() reacts to a status: success changes nothing, 401 shows
 * a hint and signs the user out, and other failures clear the network type if the alert flag is
 * set. Tests feed it errors built by error(), pump the main loop, then read the hint in the
 * window, the network type, the listener's count and the engine's recorded operations. The cloud
 * manager is a shared instance, so it is reset on both sides of each test.
 */
#include "ControlsFixture.h"
#include "support/ScratchSandbox.h"

#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "controls/customHintView.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "server/CMError.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <atomic>
#include <filesystem>

namespace {

using fenwa::test::ControlsFixture;
using fenwa::test::makeScratchSandbox;
using fenwa::test::removeScratchSandbox;

class SignOutListener : public CloudManagerDelegate {
public:
    void didLogoffWithSuccess() override { ++signOuts; }
    // Atomic, so that a callback on another thread may raise it while the test polls.
    std::atomic<int> signOuts { 0 };
};

// A fresh sandbox (the sign-out stores the account signed out) and no server: the
// sign-out's request fails at once.
class CloudManagerErrorsTest : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(makeScratchSandbox(sandboxRoot));
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();
        cloud = CloudManager::sharedInstance();
        cloud->resetForTesting();
        cloud->addDelegate(listener);
        // Starts at a non-zero value so that a later 0 can only mean that the error handling
        // cleared it.
        cloud->setNetworkType(1);
        uitest::pump();
    }
    void TearDown() override
    {
        ControlsFixture::TearDown();
        cloud->resetForTesting();
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();
        removeScratchSandbox(sandboxRoot);
    }
    // Counts the avlogout entries in the engine's operation record. Callers compare with an
    // earlier count, as the record may already hold some.
    size_t engineSignOuts() const
    {
        size_t n = 0;
        for (auto& op : GlobalManager::shareManager()->zrengiObj()->operations())
            n += op.name == "avlogout";
        return n;
    }
    static std::shared_ptr<CMError> error(int64_t status) { return CMError::errorWithHttpStatus(status, 0, "info"); }
    // The detail lines of the window's hint, joined.
    std::string hintDetail() const
    {
        std::string text;
        // Reads only labels that are direct children of the hint's first subview, so text nested
        // deeper is left out. With no hint the result is an empty string.
        if (auto hint = customHintView::hintViewInView(window.get()))
            for (auto& view : hint->subviews().at(0)->subviews())
                if (auto* label = dynamic_cast<ui::Label*>(view.get()))
                    text += label->text();
        return text;
    }

    std::shared_ptr<CloudManager> cloud;
    std::shared_ptr<SignOutListener> listener = std::make_shared<SignOutListener>();
    std::filesystem::path sandboxRoot;
};

TEST_F(CloudManagerErrorsTest, SuccessfulStatusesShowNothing)
{
    for (int64_t status : { 200, 201, 299 }) {
        // The alert flag is true because that is the case in which a failure would clear the
        // network type.
        CloudManager::handleCMError(error(status), true);
        uitest::pump();
        EXPECT_FALSE(customHintView::hintViewInView(window.get())) << status;
        EXPECT_EQ(cloud->networkType(), 1) << status;
    }
    EXPECT_EQ(listener->signOuts, 0);
    CloudManager::handleCMError(nullptr, true);
    uitest::pump();
    EXPECT_EQ(cloud->networkType(), 1);
}

TEST_F(CloudManagerErrorsTest, UnauthorisedAsksToSignInAgainAndSignsOut)
{
    auto account = std::make_shared<LoginInfo>();
    account->setAccountId(1001);
    account->setIsLogined(true);
    cloud->setCurrentLoginInfo(account);
    ASSERT_TRUE(DBManager::sharedInstance()->saveData(*account));
    // Set to true beforehand, so that the false expected at the end shows a real change.
    GlobalManager::shareManager()->setIsLogOff(true);
    const size_t before = engineSignOuts();

    // From a worker, as the server calls report.
    foundation::dispatchGlobal([] { CloudManager::handleCMError(error(401), false); });
    ASSERT_TRUE(pumpUntil([&] { return customHintView::hintViewInView(window.get()) != nullptr; }));
    EXPECT_EQ(hintDetail(), "Your session has ended. Please sign in again.");
    EXPECT_TRUE(uitest::findByText("OK", customHintView::hintViewInView(window.get()).get()));
    // Still 1, since the call passed false for the alert flag.
    EXPECT_EQ(cloud->networkType(), 1);

    // The success callback is expected although the server request fails: signing out locally does
    // not depend on the server's answer.
    ASSERT_TRUE(pumpUntil([&] { return listener->signOuts == 1; }));
    EXPECT_EQ(engineSignOuts(), before + 1);
    EXPECT_FALSE(GlobalManager::shareManager()->isLogOff()); // the sign-in screen stays put
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isLogined());
}

TEST_F(CloudManagerErrorsTest, OtherFailuresClearTheNetworkTypeOnlyWhenAlerting)
{
    for (int64_t status : { 0, 404, 500 }) {
        // Set again on each pass, because the alerting call of the pass before left it at 0.
        cloud->setNetworkType(1);
        CloudManager::handleCMError(error(status), false);
        uitest::pump();
        EXPECT_EQ(cloud->networkType(), 1) << status;
        CloudManager::handleCMError(error(status), true);
        uitest::pump();
        EXPECT_EQ(cloud->networkType(), 0) << status;
        // Even with the alert flag set there is no hint here, unlike for 401.
        EXPECT_FALSE(customHintView::hintViewInView(window.get())) << status;
    }
    EXPECT_EQ(listener->signOuts, 0);
}

} // namespace
