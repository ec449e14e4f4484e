#include "ControlsFixture.h"

#include "controls/TotastView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"

namespace {

using fenwa::test::ControlsFixture;

// A screen with a progress overlay of its own, as the sign-in screen is.
class SignInScreen : public ui::ViewController, public TotastView::SpinnerScreen {
public:
    // The toast code reaches the overlay through this method alone. It may return null, which the
    // last test relies on.
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const override { return HUD_; }
    void setHUD(std::shared_ptr<ui::ProgressOverlay> overlay) { HUD_ = std::move(overlay); }

private:
    std::shared_ptr<ui::ProgressOverlay> HUD_;
};

class TotastViewTest : public ControlsFixture {
protected:
    // The sign-in screen on top of the main window, with its progress overlay shown.
    std::shared_ptr<SignInScreen> showSignInWithOverlay()
    {
        auto signIn = std::make_shared<SignInScreen>();
        // The controller becomes the root before the overlay is added, because an error toast
        // shown on the window looks for the spinner screen there.
        window->setRootViewController(signIn);
        signIn->setHUD(ui::ProgressOverlay::showAddedTo(*signIn->view(), false));
        uitest::pump();
        return signIn;
    }
};

TEST_F(TotastViewTest, ToastIsPlainTextBelowTheMiddleForOneSecond)
{
    auto host = window->rootViewController()->view();
    auto first = TotastView::showToast("Muted by the host", *host);
    EXPECT_EQ(first->superview(), host.get());
    EXPECT_EQ(first->mode(), ui::ProgressOverlayMode::Text);
    EXPECT_EQ(first->labelText(), "Muted by the host");
    EXPECT_EQ(first->labelFont(), ui::Font::systemFont(17));
    EXPECT_EQ(first->minSize(), (ui::Size { 240, 40 }));
    EXPECT_EQ(first->yOffset(), 100);
    EXPECT_EQ(first->margin(), 0);

    uitest::advance(0.5);
    auto second = TotastView::showToast("Again", *host);
    EXPECT_NE(first, second); // never reused: two at once
    // The first toast is now 0.99 seconds old and the second 0.49. After 0.02 more the first is at
    // 1.01 and gone, while the second, at 0.51, still shows and goes only at 1.01 of its own.
    uitest::advance(0.49);
    EXPECT_TRUE(first->isShowing());
    EXPECT_TRUE(second->isShowing());
    uitest::advance(0.02);
    EXPECT_FALSE(first->isShowing());
    EXPECT_TRUE(second->isShowing());
    uitest::advance(0.5);
    EXPECT_FALSE(second->isShowing());
    // A toast stops counting as showing before it has left the screen, so the fade gets another
    // half second before both are checked to be out of sight.
    uitest::advance(0.5);
    EXPECT_FALSE(uitest::isShown(*first));
    EXPECT_FALSE(uitest::isShown(*second));
}

TEST_F(TotastViewTest, ErrorToastTakesTheSignInOverlayAwayAndStaysThreeSeconds)
{
    auto signIn = showSignInWithOverlay();
    auto hud = signIn->HUD();
    ASSERT_TRUE(hud->isShowing());

    // Only the window is passed, yet the overlay on its root controller is hidden.
    auto toast = TotastView::showToastErrorImg("Wrong password", *window);
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(toast->superview(), window.get());
    EXPECT_EQ(toast->mode(), ui::ProgressOverlayMode::CustomView);
    // The message goes into the details text and the main label stays empty.
    EXPECT_EQ(toast->labelText(), "");
    EXPECT_EQ(toast->detailsLabelText(), "Wrong password");
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(toast->customView());
    ASSERT_TRUE(picture && picture->image());
    EXPECT_EQ(picture->image()->name(), "wrong_tip.png");

    // Checked at 2.99 and at 3.01 seconds, on either side of the three-second limit.
    uitest::advance(2.99);
    EXPECT_TRUE(toast->isShowing());
    uitest::advance(0.02);
    EXPECT_FALSE(toast->isShowing());
}

TEST_F(TotastViewTest, ErrorToastOnAControllerTestsThatController)
{
    auto signIn = showSignInWithOverlay();
    // This controller is not a spinner screen, and the sign-in screen is still the window's root.
    // What counts is the controller that is passed, not the one on screen.
    auto other = std::make_shared<ui::ViewController>();
    auto toast = TotastView::showToastErrorImg("Call failed", *other);
    EXPECT_TRUE(signIn->HUD()->isShowing()); // not the sign-in screen: left alone
    EXPECT_EQ(toast->superview(), other->view().get());

    auto onSignIn = TotastView::showToastErrorImg("Call failed", *signIn);
    EXPECT_FALSE(signIn->HUD()->isShowing());
    EXPECT_EQ(onSignIn->superview(), signIn->view().get());

    // Without an overlay the sign-in screen is fine too.
    signIn->setHUD(nullptr);
    TotastView::showToastErrorImg("Again", *signIn);
    // All the toasts here were shown without the clock moving in between, so 3.01 seconds is past
    // the end of each.
    uitest::advance(3.01);
    EXPECT_FALSE(onSignIn->isShowing());
}

} // namespace
