#pragma once

#include "app/AppDelegate.h"
#include "platform/ui/Geometry.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ui {
class Label;
class Window;
} // namespace ui

namespace pictures {

// A fresh application for each scene: a scratch sandbox, the manual clock, a 375 x 667
// screen laid out with the metrics the pictures are drawn with, English texts, and the
// application delegate's main window key and visible.
class Stage {
public:
    enum class Backdrop {
        // A meetings screen behind the window's root controller, so that dimming and
        // pop-up boxes show against something.
        MeetingsScreen,
        // A white window without a root controller, for controls placed on it directly.
        White,
    };

    explicit Stage(Backdrop backdrop);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    ui::Window& window() { return *window_; }
    const std::shared_ptr<ui::Window>& windowPointer() { return window_; }

    // A small grey caption across the window at y.
    std::shared_ptr<ui::Label> caption(const std::string& text, double y);

    // The start of every picture's file name ("controls-" unless set).
    void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }

    // The screen after shows have finished (half a second on the clock).
    void shoot(const std::string& name);
    // The screen as it is now, for what fades out on the clock.
    void shootNow(const std::string& name);
    // Runs the main queue and waits for the global queues until nothing is left to do.
    static void settle();
    // Notes a failed step of a scene.
    bool check(bool ok, const std::string& what);

    // Pictures that could not be made, over every stage.
    static int failures();

private:
    std::filesystem::path root_;
    std::string prefix_ = "controls-";
    std::shared_ptr<AppDelegate> app_ = std::make_shared<AppDelegate>();
    std::shared_ptr<ui::Window> window_;
};

} // namespace pictures
