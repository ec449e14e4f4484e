/*
 * Drives a DesktopHost with synthetic SDL events and checks what reaches the views, the window
 * layout and the application state. Each test queues events or work, lets the host run once or
 * advances its time, and then reads the result. The fixture's window is 375 by 667 points at
 * density 2, so event coordinates and sizes are in pixels, twice the points that the views use.
 */
#include "support/UiFixture.h"

#include "platform/desktop/DesktopHost.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <thread>

using namespace ui;

namespace {

// SDL's dummy video driver: a real event queue and window surface, no display.
class DesktopHostTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // SDL reads this variable when its video system starts, so it has to be set before the
        // host is built.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        host = std::make_unique<desktop::DesktopHost>(desktop::DesktopHost::Options{{375, 667}, 2});
        window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<ViewController>());
        button = std::make_shared<Button>(Rect{100, 100, 100, 44});
        button->addAction(ControlEvent::TouchUpInside, [this](Control&, const Event*) { ++taps; });
        window->rootViewController()->view()->addSubview(button);
        field = std::make_shared<TextField>(Rect{20, 300, 300, 40});
        window->rootViewController()->view()->addSubview(field);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The host goes before the base fixture cleans up, while the window and its views are
        // still held by the members.
        host.reset();
        UiFixture::TearDown();
    }

    // SDL copies the event into its queue, so a local one is enough. The result is 1 when the
    // event was queued; a filtered event gives 0 and an error a negative number.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
    static SDL_Event mouse(uint32_t type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    std::unique_ptr<desktop::DesktopHost> host;
    std::shared_ptr<Window> window;
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    int taps = 0;
};

TEST_F(DesktopHostTest, AMousePressAndReleaseOverAButtonTapsItAtTheWindowsDensity)
{
    // Pixels at density 2: (300, 240) is the point (150, 120), inside the button.
    push(mouse(SDL_MOUSEBUTTONDOWN, 300, 240));
    push(mouse(SDL_MOUSEBUTTONUP, 300, 240));
    host->runOnce(1);
    EXPECT_EQ(taps, 1);

    // (150, 120) in pixels is the point (75, 60): outside.
    push(mouse(SDL_MOUSEBUTTONDOWN, 150, 120));
    push(mouse(SDL_MOUSEBUTTONUP, 150, 120));
    host->runOnce(1);
    EXPECT_EQ(taps, 1);
    EXPECT_GE(host->framesDrawn(), 2u);
}

TEST_F(DesktopHostTest, TypedTextAndCompositionReachTheFirstResponder)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event carries its text in a fixed array, so the copy is bounded and stays
    // null-terminated.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "ab");
    push(text);
    host->runOnce(1);
    EXPECT_EQ(field->text(), "ab");

    // An input method composes, then commits its text in place of the composition.
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::snprintf(edit.edit.text, sizeof edit.edit.text, "%s", "ni");
    edit.edit.start = 2;
    push(edit);
    host->runOnce(1);
    // The composition already shows in the field's text, after the two letters typed before it.
    EXPECT_EQ(field->text(), "abni");
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "你");
    push(text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    // Both events are handled in one run, in the order queued: the commit turns "abni" into "ab你",
    // and the backspace then removes the whole character, not one of its three bytes.
    push(key);
    host->runOnce(1);
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(DesktopHostTest, AResizeOrATurnOfTheDeviceLaysTheWindowsOutAgain)
{
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // At density 2, 750 by 1624 pixels are 375 by 812 points. Turning the device then swaps the
    // two.
    resize.window.data1 = 750;
    resize.window.data2 = 1624;
    push(resize);
    host->runOnce(1);
    EXPECT_EQ(window->frame(), (Rect{0, 0, 375, 812}));

    host->turnDevice();
    host->runOnce(0);
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(window->frame(), (Rect{0, 0, 812, 375}));
    EXPECT_EQ(host->windowPoints().width, 812);
}

TEST_F(DesktopHostTest, TheLoopWakesOnlyForWhatIsDue)
{
    host->runOnce(0); // the first frame
    // Counted after the first frame, so that drawing it is not taken for a wake-up of the idle
    // loop.
    uint64_t before = host->wakeUps();
    host->advance(2.0);
    EXPECT_EQ(host->wakeUps() - before, 0u);

    int fired = 0;
    auto timer = foundation::Timer::scheduled(0.5, true, [&](foundation::Timer&) { ++fired; });
    host->advance(2.0);
    EXPECT_EQ(fired, 4);
    // The timer is due at 0.5, 1.0, 1.5 and 2.0 seconds, and each firing costs one wake-up. The
    // idle stretch added none, so the same starting count still serves.
    EXPECT_EQ(host->wakeUps() - before, 4u);
    // A repeating timer would otherwise go on calling a lambda that refers to a local counter.
    timer->invalidate();
}

TEST_F(DesktopHostTest, WorkPostedFromAnotherThreadEndsTheWait)
{
    // Gets the first frame out of the way, so that it cannot be what ends the endless wait below.
    host->runOnce(0);
    bool ran = false;
    std::thread poster([&] { foundation::RunLoop::main().post([&] { ran = true; }); });
    // Without the wake the wait would last until the ctest timeout.
    host->runOnce(std::numeric_limits<double>::infinity());
    // The thread must be joined before its object is destroyed, or the program terminates.
    poster.join();
    EXPECT_TRUE(ran);
}

TEST_F(DesktopHostTest, TheCloseButtonEndsTheApplicationThroughItsLifecycle)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // A false result tells the caller to stop looping; by then the application has already moved
    // to the background.
    EXPECT_FALSE(host->runOnce(1));
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Background);
}

} // namespace
