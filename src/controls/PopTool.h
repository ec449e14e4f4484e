#pragma once

#include "platform/ui/Color.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {
class View;
class Window;
} // namespace ui

class MyButton;
class MyView;
class MyViewController;

// Presents a caller's view as a pop-up in a window of its own: a shade over the whole
// screen and, near the top right corner, a container with the view and a close button.
// It opens with a springy zoom and closes with a fade; closing gives the key back to the
// application's main window. One shared instance; main thread only.
class PopTool {
public:
    using Completion = std::function<void()>;

    static std::shared_ptr<PopTool> sharedInstance();

    ui::Color popBackgroudColor() const { return popBackgroudColor_; }
    void setPopBackgroudColor(ui::Color color) { popBackgroudColor_ = color; }
    bool tapOutsideToDismiss() const { return tapOutsideToDismiss_; }
    void setTapOutsideToDismiss(bool dismiss) { tapOutsideToDismiss_ = dismiss; }
    // 0 hidden, 1 at the left, 2 at the right (above the container's top edge).
    int64_t closeButtonType() const { return closeButtonType_; }
    void setCloseButtonType(int64_t type);
    // 0 radial shade, 1 flat shade.
    int64_t shadeBackgroundType() const { return shadeBackgroundType_; }
    void setShadeBackgroundType(int64_t type) { shadeBackgroundType_ = type; }

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    std::shared_ptr<MyViewController> viewController() const { return viewController_.lock(); }
    std::shared_ptr<MyView> containerView() const { return containerView_.lock(); }
    std::shared_ptr<MyButton> closeButton() const { return closeButton_.lock(); }

    void showWithPresentView(const std::shared_ptr<ui::View>& view, bool animated);
    void close();
    void closeWithBlcok(Completion block);
    void hideAnimated(bool animated, Completion block);
    // Takes the pop-up down and makes the application's main window key again.
    void cleanup();

    PopTool() = default;

private:
    ui::Color popBackgroudColor_ = ui::Color::white(0, 0.5);
    bool tapOutsideToDismiss_ = true;
    int64_t closeButtonType_ = 1;
    int64_t shadeBackgroundType_ = 0;
    std::shared_ptr<ui::Window> window_;
    std::weak_ptr<MyViewController> viewController_;
    std::weak_ptr<MyView> containerView_;
    std::weak_ptr<MyButton> closeButton_;
};
