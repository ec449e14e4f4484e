#include "ControlsFixture.h"

#include "controls/customHintView.h"
#include "platform/ui/Label.h"
#include "server/CMError.h"
#include "server/CloudManager.h"

namespace {

using fenwa::test::ControlsFixture;

class CloudManagerErrorsTest : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        cloud = CloudManager::sharedInstance();
        cloud->resetForTesting();
        cloud->setNetworkType(1);
        uitest::pump();
    }
    void TearDown() override
    {
        cloud->resetForTesting();
        ControlsFixture::TearDown();
    }
    static std::shared_ptr<CMError> error(int64_t status) { return CMError::errorWithHttpStatus(status, 0, "info"); }
    // The detail lines of the window's hint, joined.
    std::string hintDetail() const
    {
        std::string text;
        if (auto hint = customHintView::hintViewInView(window.get()))
            for (auto& view : hint->subviews().at(0)->subviews())
                if (auto* label = dynamic_cast<ui::Label*>(view.get()))
                    text += label->text();
        return text;
    }

    std::shared_ptr<CloudManager> cloud;
};

TEST_F(CloudManagerErrorsTest, SuccessfulStatusesShowNothing)
{
    for (int64_t status : { 200, 201, 299 }) {
        CloudManager::handleCMError(error(status), true);
        uitest::pump();
        EXPECT_FALSE(customHintView::hintViewInView(window.get())) << status;
        EXPECT_EQ(cloud->networkType(), 1) << status;
    }
    CloudManager::handleCMError(nullptr, true);
    uitest::pump();
    EXPECT_EQ(cloud->networkType(), 1);
}

TEST_F(CloudManagerErrorsTest, UnauthorisedAsksToSignInAgainOnTheApplicationWindow)
{
    // From a worker, as the server calls report.
    foundation::dispatchGlobal([] { CloudManager::handleCMError(error(401), false); });
    ASSERT_TRUE(pumpUntil([&] { return customHintView::hintViewInView(window.get()) != nullptr; }));
    EXPECT_EQ(hintDetail(), "Your session has ended. Please sign in again.");
    EXPECT_TRUE(uitest::findByText("OK", customHintView::hintViewInView(window.get()).get()));
    EXPECT_EQ(cloud->networkType(), 1);
}

TEST_F(CloudManagerErrorsTest, OtherFailuresClearTheNetworkTypeOnlyWhenAlerting)
{
    for (int64_t status : { 0, 404, 500 }) {
        cloud->setNetworkType(1);
        CloudManager::handleCMError(error(status), false);
        uitest::pump();
        EXPECT_EQ(cloud->networkType(), 1) << status;
        CloudManager::handleCMError(error(status), true);
        uitest::pump();
        EXPECT_EQ(cloud->networkType(), 0) << status;
        EXPECT_FALSE(customHintView::hintViewInView(window.get())) << status;
    }
}

} // namespace
