/*
 * Shows toasts by configuring a fresh progress overlay and scheduling its hiding at once. Both
 * error entry points first hide a sign-in spinner and then share one helper; they differ in where
 * the controller to test comes from. Calls must come from the main thread.
 */
#include "controls/TotastView.h"

#include "components/Utils.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"

namespace {

// An error must not sit under the sign-in screen's own spinner.
void hideSignInOverlay(ui::ViewController* controller)
{
    // The cast gives null for a null controller and for screens of another kind, so both are left
    // alone; a sign-in screen may also have no overlay at the moment.
    if (auto* signIn = dynamic_cast<TotastView::SpinnerScreen*>(controller))
        if (const auto& hud = signIn->HUD())
            hud->hide(true);
}

std::shared_ptr<ui::ProgressOverlay> showError(const std::string& text, ui::View& view)
{
    auto overlay = ui::ProgressOverlay::showAddedTo(view, true);
    overlay->setMode(ui::ProgressOverlayMode::CustomView);
    overlay->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
    // The message goes into the details label, so the main label is left blank.
    overlay->setLabelText({});
    overlay->setDetailsLabelText(text);
    overlay->hide(true, TotastView::errorDuration);
    return overlay;
}

} // namespace

std::shared_ptr<ui::ProgressOverlay> TotastView::showToast(const std::string& text, ui::View& view)
{
    ui::assertMainThread();
    auto overlay = ui::ProgressOverlay::showAddedTo(view, true);
    overlay->setMode(ui::ProgressOverlayMode::Text);
    overlay->setMinSize({ 240, 40 });
    overlay->setYOffset(100);
    overlay->setMargin(0);
    overlay->setLabelFont(ui::Font::systemFont(17));
    overlay->setLabelText(text);
    overlay->hide(true, toastDuration);
    return overlay;
}

std::shared_ptr<ui::ProgressOverlay> TotastView::showToastErrorImg(const std::string& text, ui::View& view)
{
    ui::assertMainThread();
    // The returned pointer lives until the end of this statement, so the raw pointer stays valid
    // throughout the call.
    hideSignInOverlay(Utils::getCurrentActivityViewController().get());
    return showError(text, view);
}

std::shared_ptr<ui::ProgressOverlay> TotastView::showToastErrorImg(
    const std::string& text, ui::ViewController& controller)
{
    ui::assertMainThread();
    hideSignInOverlay(&controller);
    return showError(text, *controller.view());
}
