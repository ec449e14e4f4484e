/*
 * Checks the short messages laid over a view or window: their text, icon and parent, and how long
 * they stay. Each show call returns its overlay, which the tests hold while they advance a
 * simulated clock. An overlay first stops showing and then leaves its parent once the fade has
 * run, so the two are checked separately.
 */
#include "ControlsFixture.h"

#include "controls/RNProgressUtil.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"

namespace {

using RNProgressUtilTest = fenwa::test::ControlsFixture;

TEST_F(RNProgressUtilTest, MessageStaysTwoSecondsThenLeavesItsView)
{
    auto host = window->rootViewController()->view();
    auto overlay = RNProgressUtil::showOnlyMsg("Mail could not be sent", *host);
    EXPECT_EQ(overlay->mode(), ui::ProgressOverlayMode::Text);
    EXPECT_EQ(overlay->labelText(), "Mail could not be sent");
    // The two steps straddle the limit: at 1.99 seconds the message must still be up, at 2.01 it
    // must have begun to go.
    uitest::advance(1.99);
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->superview(), host.get());
    uitest::advance(0.02);
    EXPECT_FALSE(overlay->isShowing());
    uitest::advance(ui::ProgressOverlay::fadeDuration);
    EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(RNProgressUtilTest, IconMessagesLastSevenTenths)
{
    struct Case {
        const char* name;
        // A function and not a finished overlay, so that each message is shown only when its turn
        // comes. Shown while the table was built, all of them would count down together.
        std::function<std::shared_ptr<ui::ProgressOverlay>()> show;
        const char* icon;
        bool onFrontWindow;
    };
    auto host = std::make_shared<ui::View>(ui::Rect(0, 0, 200, 200));
    window->addSubview(host);
    // A window in front: messages without a view go over the last window of the list.
    auto front = std::make_shared<ui::Window>();
    front->setWindowLevel(ui::WindowLevelStatusBar);
    front->setHidden(false);
    // The calls without a view, and the last one with a null view, are expected on the front
    // window; those given a host must stay on it even though that window is in front.
    const Case cases[] = {
        { "success", [] { return RNProgressUtil::showSuccess("Shared"); }, "37x-Checkmark.png", true },
        { "success on a view", [&] { return RNProgressUtil::showSuccess("Shared", *host); }, "37x-Checkmark.png",
            false },
        { "error", [] { return RNProgressUtil::showError("Not shared"); }, "error.png", true },
        { "error on a view", [&] { return RNProgressUtil::showError("Not shared", *host); }, "error.png", false },
        { "any icon", [] { return RNProgressUtil::show("Text", "wrong_tip.png", nullptr); }, "wrong_tip.png", true },
    };
    for (const auto& c : cases) {
        auto overlay = c.show();
        ASSERT_TRUE(overlay) << c.name;
        EXPECT_EQ(overlay->superview(), c.onFrontWindow ? static_cast<ui::View*>(front.get()) : host.get()) << c.name;
        EXPECT_EQ(overlay->mode(), ui::ProgressOverlayMode::CustomView) << c.name;
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(overlay->customView());
        ASSERT_TRUE(picture && picture->image()) << c.name;
        EXPECT_EQ(picture->image()->name(), c.icon) << c.name;
        uitest::advance(0.69);
        EXPECT_TRUE(overlay->isShowing()) << c.name;
        // Passes the 0.7-second limit, 0.69 + 0.02 = 0.71, and adds the fade, so the overlay is
        // gone before the next case begins.
        uitest::advance(0.02 + ui::ProgressOverlay::fadeDuration);
        EXPECT_FALSE(overlay->superview()) << c.name;
    }
}

TEST_F(RNProgressUtilTest, MissingIconShowsTheTextAlone)
{
    auto overlay = RNProgressUtil::show("Text", "no-such-icon.png", window.get());
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(overlay->customView());
    // The image view is there even when the icon cannot be found; only its image is empty. The
    // call must still return an overlay with the text.
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->image());
    EXPECT_EQ(overlay->labelText(), "Text");
}

} // namespace
