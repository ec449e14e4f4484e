/*
 * Puts short-lived progress overlays over a view, as plain text or as text under an icon. The
 * success and error variants differ just in the icon and all end in show, which picks a window
 * when it gets no view. Each overlay has its hiding scheduled before it is returned, so callers
 * need not end it. Calls must come from the main thread.
 */
#include "controls/RNProgressUtil.h"

#include "components/QNLogWrapper.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"

namespace {
constexpr const char* kSuccessIcon = "37x-Checkmark.png";
constexpr const char* kErrorIcon = "error.png";
} // namespace

std::shared_ptr<ui::ProgressOverlay> RNProgressUtil::showOnlyMsg(const std::string& text, ui::View& view)
{
    ui::assertMainThread();
    auto overlay = ui::ProgressOverlay::showAddedTo(view, true);
    overlay->setMode(ui::ProgressOverlayMode::Text);
    overlay->setLabelText(text);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->hide(true, messageDuration);
    return overlay;
}

std::shared_ptr<ui::ProgressOverlay> RNProgressUtil::show(
    const std::string& text, const std::string& icon, ui::View* view)
{
    ui::assertMainThread();
    // Declared outside the branch so that the window stays owned while the raw view pointer refers
    // to it.
    std::shared_ptr<ui::Window> window;
    if (!view) {
        auto windows = ui::Application::shared().windows();
        // This is the one path that returns null, so a caller that passes no view must be ready
        // for it.
        if (windows.empty()) {
            QNLogWrapper::logError("No window for the progress message");
            return nullptr;
        }
        window = windows.back();
        view = window.get();
    }
    auto overlay = ui::ProgressOverlay::showAddedTo(*view, true);
    overlay->setLabelText(text);
    overlay->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named(icon)));
    overlay->setMode(ui::ProgressOverlayMode::CustomView);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->hide(true, iconDuration);
    return overlay;
}

std::shared_ptr<ui::ProgressOverlay> RNProgressUtil::showSuccess(const std::string& text)
{
    // The null view asks show for the last window in the application's list.
    return show(text, kSuccessIcon, nullptr);
}

std::shared_ptr<ui::ProgressOverlay> RNProgressUtil::showSuccess(const std::string& text, ui::View& view)
{
    return show(text, kSuccessIcon, &view);
}

std::shared_ptr<ui::ProgressOverlay> RNProgressUtil::showError(const std::string& text)
{
    return show(text, kErrorIcon, nullptr);
}

std::shared_ptr<ui::ProgressOverlay> RNProgressUtil::showError(const std::string& text, ui::View& view)
{
    return show(text, kErrorIcon, &view);
}
