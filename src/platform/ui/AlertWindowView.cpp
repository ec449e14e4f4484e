/*
 * Puts a view into a dimmed window of its own and takes it down again. The application holds the
 * window, the window holds the view, and the view refers back weakly, so taking the window down in
 * dismiss can drop the last reference to the view.
 */
#include "platform/ui/AlertWindowView.h"

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<Window> AlertWindowView::makeDimmedWindow(const std::shared_ptr<View>& dim)
{
    auto window = std::make_shared<Window>(Screen::main().bounds());
    window->setWindowLevel(WindowLevelAlert);
    dim->setFrame(window->bounds());
    dim->setBackgroundColor(Color::white(0, 0.4));
    dim->setAutoresizingMask(Autoresizing::FlexibleSize);
    window->addSubview(dim);
    return window;
}

void AlertWindowView::present(const std::shared_ptr<Window>& window)
{
    window->addSubview(sharedFromThis());
    window_ = window;
    visible_ = true;
    Application::shared().keepWhileShown(window);
    window->makeKeyAndVisible();
}

void AlertWindowView::dismiss(int buttonIndex, bool)
{
    assertMainThread();
    if (!visible_)
        return;
    auto keep = weak_from_this().lock();
    // Cleared before the callbacks, so a second dismissal from inside willDismiss returns at once.
    visible_ = false;
    willDismiss(buttonIndex);
    if (auto window = window_.lock()) {
        window->setHidden(true);
        removeFromSuperview();
        Application::shared().releaseShown(window.get());
    }
    window_.reset();
    didDismiss(buttonIndex);
    if (completion_) {
        // Copied, because the block may replace completion_ while it runs.
        auto completion = completion_;
        completion(buttonIndex);
    }
}

} // namespace ui
