/*
 * Builds a pop-up in its own window, zooms it in and later fades it out. The tool holds only the
 * window strongly; the controller, container and button are weak references into what the window
 * owns. Showing builds everything at once but makes the window visible in a block sent to the main
 * queue. Each way of closing ends in cleanup, which drops the window, and then runs the caller's
 * block.
 */
#include "controls/PopTool.h"

#include "components/ClientState.h"
#include "controls/MyButton.h"
#include "controls/MyView.h"
#include "controls/MyViewController.h"
#include "controls/shadeView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <mutex>

using ui::Rect;

std::shared_ptr<PopTool> PopTool::sharedInstance()
{
    static std::once_flag once;
    static std::shared_ptr<PopTool> instance;
    std::call_once(once, [] { instance = std::make_shared<PopTool>(); });
    return instance;
}

void PopTool::setCloseButtonType(int64_t type)
{
    closeButtonType_ = type;
    auto button = closeButton_.lock();
    // Without a pop-up the type is just stored, and the next one applies it.
    if (!button)
        return;
    if (type == 0) {
        button->setHidden(true);
        return;
    }
    button->setHidden(false);
    Rect f = button->frame();
    // Types other than 0 and 2 leave the button at the container's left edge.
    double x = 0;
    if (type == 2) {
        auto container = containerView_.lock();
        const double width = container ? container->frame().width() : 0;
        // In a container 300 wide the 44-point button lands at x = 300 - 17 - 44 - 4 = 235. Only x
        // changes here; y stays as it was.
        x = std::round(width - 17 - f.width()) - 4;
    }
    button->setFrame(Rect(x, f.y(), f.width(), f.height()));
}

void PopTool::showWithPresentView(const std::shared_ptr<ui::View>& view, bool animated)
{
    if (!view)
        return;
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    window->setOpaque(false);
    window_ = window;

    auto controller = std::make_shared<MyViewController>();
    window->setRootViewController(controller);
    viewController_ = controller;
    auto& root = controller->view();

    // Read before the view is moved to the origin below, because the container takes its size from
    // it. In a window 375 wide, a view 300 wide puts the container at x = 375 - 300 - 13 = 62.
    const Rect v = view->frame();
    auto container
        = std::make_shared<MyView>(Rect(window->bounds().width() - v.width() - 13, 64, v.width(), v.height()));
    container->setPopBackgroundColor(popBackgroudColor_);
    container->setAutoresizingMask(ui::Autoresizing::FlexibleMargins);
    container->layer().setRasterizationScale(ui::Screen::main().scale());
    root->addSubview(container);
    containerView_ = container;

    view->setFrame(Rect(0, 0, v.width(), v.height()));

    auto button = std::make_shared<MyButton>();
    // Lifts the button to y = -42 + 4 = -38, so that it overlaps the container by 4 points. The x
    // set here is replaced by setCloseButtonType, which keeps the y.
    if (closeButtonType_ == 2) {
        Rect b = button->frame();
        button->setFrame(Rect(container->frame().width() - b.width(), -b.height() + 4, b.width(), b.height()));
    }
    std::weak_ptr<PopTool> self = sharedInstance();
    button->addAction(ui::ControlEvent::TouchUpInside, [self](ui::Control&, const ui::Event*) {
        if (auto tool = self.lock())
            tool->close();
    });
    container->addSubview(button);
    container->addSubview(view);
    closeButton_ = button;
    // Applies a type that was chosen before this button existed.
    setCloseButtonType(closeButtonType_);

    std::weak_ptr<ui::Window> weakWindow = window;
    std::weak_ptr<MyViewController> weakController = controller;
    std::weak_ptr<MyView> weakContainer = container;
    // The captures are weak so that a pop-up closed before this block runs is not brought back:
    // once its window is gone, the block returns.
    foundation::dispatchMain([weakWindow, weakController, weakContainer, animated] {
        auto window = weakWindow.lock();
        if (!window)
            return;
        window->makeKeyAndVisible();
        if (!animated)
            return;
        auto controller = weakController.lock();
        auto container = weakContainer.lock();
        if (auto shade = controller ? controller->styleView() : nullptr) {
            shade->setAlpha(0);
            ui::View::animate(0.7, [shade] { shade->setAlpha(1); });
        }
        if (!container)
            return;
        // The starting state has to be set outside the animation, which then runs from invisible
        // and zero size.
        container->setAlpha(0);
        container->setTransform(ui::AffineTransform::scale(0, 0));
        // Keeps the container as a bitmap during the zoom; the last step turns this off again.
        container->layer().setShouldRasterize(true);
        // Scales to 1.2 in 0.3 s, to 0.8 in 0.2 s and to 1 in 0.4 s, each step started by the
        // completion of the one before. The later steps look the container up again, as the pop-up
        // may have been closed meanwhile.
        ui::View::animate(
            0.3,
            [container] {
                container->setAlpha(1);
                container->setTransform(ui::AffineTransform::scale(1.2, 1.2));
            },
            [weakContainer](bool) {
                ui::View::animate(
                    0.2,
                    [weakContainer] {
                        if (auto c = weakContainer.lock())
                            c->setTransform(ui::AffineTransform::scale(0.8, 0.8));
                    },
                    [weakContainer](bool) {
                        ui::View::animate(
                            0.4, 0, ui::AnimationOption::CurveEaseOut,
                            [weakContainer] {
                                if (auto c = weakContainer.lock())
                                    c->setTransform(ui::AffineTransform::identity());
                            },
                            [weakContainer](bool) {
                                if (auto c = weakContainer.lock())
                                    c->layer().setShouldRasterize(false);
                            });
                    });
            });
    });
}

void PopTool::close()
{
    hideAnimated(true, nullptr);
}

void PopTool::closeWithBlcok(Completion block)
{
    hideAnimated(true, std::move(block));
}

void PopTool::hideAnimated(bool animated, Completion block)
{
    // Cleanup comes before the caller's block, so the block finds the old window gone and can
    // present another pop-up.
    auto finish = [block = std::move(block)] {
        sharedInstance()->cleanup();
        if (block)
            block();
    };
    // Without animation the pop-up is gone, and the block has run, before this call returns.
    if (!animated) {
        finish();
        return;
    }
    // The bare this relies on the tool being the shared instance, which its static pointer keeps
    // alive. The references are read when the block runs, not when it is queued.
    foundation::dispatchMain([this, finish] {
        auto controller = viewController_.lock();
        auto container = containerView_.lock();
        if (auto shade = controller ? controller->styleView() : nullptr)
            ui::View::animate(0.7, [shade] { shade->setAlpha(0); });
        if (container)
            container->layer().setShouldRasterize(true);
        // If the container is already gone the chain still goes on to finish; only the fade has
        // nothing to act on.
        std::weak_ptr<MyView> weakContainer = container;
        // A step that changes nothing, then the container's fade.
        ui::View::animate(
            0.4, [] {},
            [weakContainer, finish](bool) {
                ui::View::animate(
                    0.3, 0, ui::AnimationOption::CurveEaseOut,
                    [weakContainer] {
                        if (auto c = weakContainer.lock())
                            c->setAlpha(0);
                    },
                    [finish](bool) { finish(); });
            });
    });
}

// Can be called with no pop-up open, as each step checks what it needs. The main window becomes
// key before the pop-up's window is hidden.
void PopTool::cleanup()
{
    if (auto container = containerView_.lock())
        container->removeFromSuperview();
    if (auto main = ClientState::mainWindow())
        main->makeKeyWindow();
    if (window_)
        window_->setHidden(true);
    // Gives up the tool's hold on the window and, through it, on the controller, the container and
    // the button.
    window_.reset();
}
