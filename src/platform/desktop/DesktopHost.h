#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace desktop {

// Runs the application's window stack in one desktop window: the main run loop and the
// window system's events share the main thread, each wait ending at whichever comes
// first. Mouse presses are touches through the same hit testing as the test driver; the
// keyboard types into the key window's first responder. Main thread only.
class DesktopHost {
public:
    struct Options {
        // The phone's screen in points (portrait); the window is this times the density.
        ui::Size screen{375, 667};
        // Pixels per point; 0 takes the display's own (1 or 2).
        double density = 0;
        std::string title = "Fenwa";
    };

    // Opens the window; throws std::runtime_error when there is no video driver.
    explicit DesktopHost(const Options& options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Runs until the window is closed; the application then goes to the background.
    void run();
    // One wait and what it brings: an event, posted work or due work, or the deadline.
    // Returns false once the window was closed.
    bool runOnce(double maxWaitSeconds);
    // Manual clock only: moves it forward, waking only for what falls due and for events.
    void advance(double seconds);

    // How often a wait ended with something to do (an event, posted or due work).
    uint64_t wakeUps() const { return wakeUps_; }
    uint64_t framesDrawn() const { return frames_; }
    double density() const { return density_; }
    // The window's size in points, following the interface orientation.
    ui::Size windowPoints() const;

    // Turns the device a quarter to the left (the key or menu command): the interface
    // follows when its rules allow, and the window takes the new shape.
    void turnDevice();
    // Redraws at the next wake.
    void setNeedsDraw() { dirty_ = true; }

    // Handles one window-system event (public so tests can hand events in).
    void handle(const SDL_Event& event);

private:
    void draw();
    void fitWindowToScreen();
    static void wakeFromAnyThread();
    ui::Point toPoints(int x, int y) const;

    struct Touches;
    std::unique_ptr<Touches> touches_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double density_ = 1;
    bool dirty_ = true;
    bool closed_ = false;
    uint64_t wakeUps_ = 0;
    uint64_t frames_ = 0;
};

} // namespace desktop
