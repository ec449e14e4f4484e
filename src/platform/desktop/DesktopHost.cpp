/*
 * Joins SDL's event queue and the main run loop on one thread. runOnce runs posted work, sleeps
 * until an event or the next due time, passes the queued events to handle and draws once for the
 * whole batch; advance does the same in steps of a manual clock. Other threads end the sleep
 * through wakeFromAnyThread, which pushes an SDL event of its own type. handle turns mouse and
 * keyboard into fingers and text and marks the picture dirty, leaving the drawing to its callers.
 * The interface counts in points, and the density converts them to window pixels.
 */
#include "platform/desktop/DesktopHost.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace desktop {

namespace {

// One wake event in the queue at a time, however much work other threads post.
std::atomic<bool> gWakePending{false};
// Zero until the first host registers a type; later hosts in the same process reuse it.
std::atomic<uint32_t> gWakeEventType{0};

// Null when there is no key window or when its first responder does not take text.
ui::TextInput* focusedTextInput()
{
    auto key = ui::Application::shared().keyWindow();
    return key ? dynamic_cast<ui::TextInput*>(key->firstResponder()) : nullptr;
}

// The interface orientation that follows the device after a quarter turn to the left.
ui::InterfaceOrientation turnedLeft(ui::InterfaceOrientation o)
{
    // Four turns come full circle; the default case is the step from LandscapeLeft back to
    // Portrait.
    switch (o) {
    case ui::InterfaceOrientation::Portrait:
        return ui::InterfaceOrientation::LandscapeRight;
    case ui::InterfaceOrientation::LandscapeRight:
        return ui::InterfaceOrientation::PortraitUpsideDown;
    case ui::InterfaceOrientation::PortraitUpsideDown:
        return ui::InterfaceOrientation::LandscapeLeft;
    default:
        return ui::InterfaceOrientation::Portrait;
    }
}

} // namespace

struct DesktopHost::Impl {
    SDL_Window* window = nullptr;
    // How the device is held, kept apart from the interface's orientation: a turn the interface
    // refuses still counts, and the next one starts from there.
    ui::InterfaceOrientation device = ui::InterfaceOrientation::Portrait;
};

// A press sets either finger or pair, and the release clears both. pairCentre is fixed at the
// press, so the mirrored finger keeps its axis during the whole drag.
struct DesktopHost::Touches {
    std::unique_ptr<uitest::Finger> finger;
    std::unique_ptr<uitest::TwoFingers> pair;
    ui::Point pairCentre;
};

DesktopHost::DesktopHost(const Options& options) : touches_(std::make_unique<Touches>()), impl_(std::make_unique<Impl>())
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    if (gWakeEventType.load() == 0)
        gWakeEventType.store(SDL_RegisterEvents(1));

    density_ = options.density;
    // Zero or less asks the display: 96 dpi gives 1, 192 dpi gives 2, and a failed query gives 1.
    if (density_ <= 0) {
        float ddpi = 0;
        density_ = SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi >= 144 ? 2 : 1;
    }
    // The screen comes before the window, because windowPoints reads the size back from it: 375 by
    // 667 points at density 2 open a window of 750 by 1334 pixels.
    ui::Screen::main().configure(options.screen, density_);
    ui::Size points = windowPoints();
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(std::lround(points.width * density_)), static_cast<int>(std::lround(points.height * density_)),
        SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    // The destructor does not run when a constructor throws, so the subsystems are shut down here.
    // The error text is copied first, since that shutdown may change it.
    if (!impl_->window) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("no window: " + error);
    }
    SDL_StartTextInput();
    // Set last: a wake pushes into SDL's queue and needs the registered type.
    foundation::RunLoop::main().setWakeHandler([] { wakeFromAnyThread(); });
}

DesktopHost::~DesktopHost()
{
    // Removed before SDL shuts down, so that work posted from now on no longer pushes events.
    foundation::RunLoop::main().setWakeHandler({});
    touches_.reset();
    SDL_StopTextInput();
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // A wake event still queued is lost with the queue. If the flag stayed up, the next host would
    // never be woken by posted work.
    gWakePending.store(false);
}

void DesktopHost::wakeFromAnyThread()
{
    // Only the caller that raises the flag pushes an event; the others rely on the one already
    // queued. handle lowers the flag when that event is read.
    if (gWakePending.exchange(true))
        return;
    SDL_Event event{};
    event.type = gWakeEventType.load();
    // When the push fails, no event will come to lower the flag, so it is lowered here and the
    // next post tries again.
    if (SDL_PushEvent(&event) < 0)
        gWakePending.store(false);
}

ui::Size DesktopHost::windowPoints() const { return ui::Screen::main().bounds().size; }

// At density 2, a press at pixel (300, 100) is the point (150, 50).
ui::Point DesktopHost::toPoints(int x, int y) const
{
    // Mouse positions are in the window's own units, which are pixels here.
    return {x / density_, y / density_};
}

void DesktopHost::run()
{
    while (runOnce(std::numeric_limits<double>::infinity())) {
    }
}

bool DesktopHost::runOnce(double maxWaitSeconds)
{
    auto& loop = foundation::RunLoop::main();
    // Posted work runs before the wait, as it may change the picture or the next due time; a dirty
    // picture is then drawn so that it is not stale during the sleep.
    loop.runPending();
    if (dirty_)
        draw();
    if (closed_)
        return false;

    double wait = maxWaitSeconds;
    auto& clock = foundation::Clock::current();
    // With a running clock the sleep ends at the deadline or the next due time, whichever is
    // earlier. A manual clock stands still during a sleep, so future work does not shorten it;
    // work already due makes it zero.
    if (auto due = loop.nextDueMicros(); due && !clock.isManual())
        wait = std::min(wait, std::max<int64_t>(0, *due - clock.nowMicros()) / 1e6);
    else if (due && *due <= clock.nowMicros())
        wait = 0;

    SDL_Event event;
    int got;
    // An infinite wait has no value in milliseconds and needs the call without a timeout. Other
    // waits are rounded up: 2.5 ms become 3, as 2 would end the sleep before the work is due.
    if (std::isinf(wait))
        got = SDL_WaitEvent(&event);
    else
        got = SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(std::max(0.0, wait) * 1000)));
    bool woke = false;
    // The queue is emptied before drawing, so a burst of mouse moves costs one frame.
    while (got) {
        handle(event);
        woke = true;
        got = SDL_PollEvent(&event);
    }
    // A wait that ran out still counts as a wake when work fell due. A mere deadline neither
    // counts nor draws.
    auto due = loop.nextDueMicros();
    if (due && *due <= clock.nowMicros())
        woke = true;
    if (woke) {
        ++wakeUps_;
        loop.runPending();
        dirty_ = true;
        draw();
    }
    return !closed_;
}

void DesktopHost::advance(double seconds)
{
    auto* manual = dynamic_cast<foundation::ManualClock*>(&foundation::Clock::current());
    if (!manual)
        throw std::logic_error("DesktopHost::advance needs the manual clock");
    auto& loop = foundation::RunLoop::main();
    // Negative seconds count as zero. The clock goes from one due time to the next: with work due
    // at 1 s and 3 s, advance(2) stops at 1 s, draws, finds nothing more up to 2 s and moves the
    // last second in one step.
    int64_t target = manual->nowMicros() + foundation::secondsToMicros(std::max(0.0, seconds));
    for (;;) {
        SDL_Event event;
        bool woke = false;
        while (SDL_PollEvent(&event)) {
            handle(event);
            woke = true;
        }
        auto due = loop.nextDueMicros();
        bool dueNow = due && *due <= target;
        if (dueNow) {
            loop.advance(static_cast<double>(std::max<int64_t>(0, *due - manual->nowMicros())) / 1e6);
            woke = true;
        }
        if (woke) {
            ++wakeUps_;
            dirty_ = true;
            draw();
        }
        // dueNow was decided before the step, so another round follows each step and finds work
        // that the step itself scheduled, as well as new events.
        if (!dueNow)
            break;
    }
    loop.advance(static_cast<double>(std::max<int64_t>(0, target - manual->nowMicros())) / 1e6);
}

void DesktopHost::draw()
{
    // Cleared before the layout, so a redraw asked for during layout or rendering stays noted for
    // the next wake.
    dirty_ = false;
    ui::Application::shared().layoutIfNeeded();
    // Fetched for every frame, because SDL replaces the window's surface when the window is
    // resized.
    SDL_Surface* surface = SDL_GetWindowSurface(impl_->window);
    if (!surface)
        return;
    auto image = ui::Renderer::renderScreen(density_);
    if (!image)
        return;
    // After a resize, the surface and the picture can differ in size. The common part is copied
    // and the rest stays black.
    int w = std::min(surface->w, image->pixelWidth());
    int h = std::min(surface->h, image->pixelHeight());
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (w > 0 && h > 0) {
        // Cairo's ARGB32 is a native-endian 32-bit word, which is SDL's ARGB8888; the
        // screen is drawn over black, so its alpha is full.
        SDL_LockSurface(surface);
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, image->data(), image->stride(), surface->format->format,
            surface->pixels, surface->pitch);
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(impl_->window);
    ++frames_;
}

void DesktopHost::fitWindowToScreen()
{
    ui::Size points = windowPoints();
    SDL_SetWindowSize(impl_->window, static_cast<int>(std::lround(points.width * density_)),
        static_cast<int>(std::lround(points.height * density_)));
    dirty_ = true;
}

void DesktopHost::turnDevice()
{
    impl_->device = turnedLeft(impl_->device);
    // The interface may keep its orientation; the window then takes its size from the screen as it
    // is, not from the device.
    ui::Application::shared().rotateInterface(impl_->device);
    fitWindowToScreen();
}

void DesktopHost::handle(const SDL_Event& event)
{
    // The type is known only at run time, so it cannot be a case label. The flag falls before
    // runOnce runs the posted work, so work posted after that sends a new event and is not slept
    // through.
    if (event.type == gWakeEventType.load()) {
        gWakePending.store(false);
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        ui::Application::shared().enterBackground();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            handle(quit);
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // The window's new shape becomes the device's screen, kept portrait.
            ui::Rect old = ui::Screen::main().bounds();
            ui::Size points{event.window.data1 / density_, event.window.data2 / density_};
            if (points.width != old.size.width || points.height != old.size.height) {
                // configure takes the portrait size, so a landscape size is swapped: 800 by 400
                // points become 400 by 800.
                ui::Size portrait = ui::isLandscape(ui::Screen::main().orientation())
                    ? ui::Size{points.height, points.width}
                    : points;
                ui::Screen::main().configure(portrait, density_);
                ui::Rect bounds = ui::Screen::main().bounds();
                // Windows that filled the old screen follow the new one; those with a frame of
                // their own keep it.
                for (auto& w : ui::Application::shared().windows())
                    if (w->frame() == old)
                        w->setFrame(bounds);
            }
            dirty_ = true;
        } else {
            dirty_ = true;
        }
        break;
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT)
            break;
        ui::Point p = toPoints(event.button.x, event.button.y);
        // A press starts afresh, even if the release of the previous one never arrived.
        touches_->finger.reset();
        touches_->pair.reset();
        if (SDL_GetModState() & KMOD_CTRL) {
            // The second finger mirrors the first about the screen's middle.
            ui::Rect b = ui::Screen::main().bounds();
            // On a screen of 375 by 667 points the middle is (187.5, 333.5), so a press at (100,
            // 200) puts the second finger at (275, 467).
            touches_->pairCentre = {b.size.width / 2, b.size.height / 2};
            ui::Point q{2 * touches_->pairCentre.x - p.x, 2 * touches_->pairCentre.y - p.y};
            touches_->pair = std::make_unique<uitest::TwoFingers>(p, q);
        } else {
            touches_->finger = std::make_unique<uitest::Finger>(p, std::max<int>(1, event.button.clicks));
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        ui::Point p = toPoints(event.motion.x, event.motion.y);
        // Without a press there is neither finger nor pair, and the motion moves nothing.
        if (touches_->finger)
            touches_->finger->moveTo(p);
        else if (touches_->pair)
            touches_->pair->moveTo(p, {2 * touches_->pairCentre.x - p.x, 2 * touches_->pairCentre.y - p.y});
        break;
    }
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT)
            break;
        if (touches_->finger)
            touches_->finger->lift();
        if (touches_->pair)
            touches_->pair->lift();
        touches_->finger.reset();
        touches_->pair.reset();
        break;
    case SDL_TEXTEDITING:
        if (auto* input = focusedTextInput()) {
            // An input method reports its unfinished text here. Empty text means the composition
            // was given up, so marked text is cleared if there is any.
            if (event.edit.text[0] != '\0')
                input->setMarkedText(event.edit.text,
                    {static_cast<size_t>(std::max(0, event.edit.start)), static_cast<size_t>(std::max(0, event.edit.length))});
            else if (input->markedTextRange())
                input->setMarkedText("", {0, 0});
        }
        break;
    case SDL_TEXTINPUT:
        if (auto* input = focusedTextInput(); input && input->markedTextRange()) {
            // The committed text takes the composition's place, the cursor after it.
            input->setMarkedText(event.text.text, {foundation::utf16Length(event.text.text), 0});
            input->unmarkText();
        } else {
            uitest::type(event.text.text);
        }
        break;
    case SDL_KEYDOWN: {
        // Printable characters arrive as SDL_TEXTINPUT; these keys produce no such event. Return
        // is typed as a line break, which a text delegate such as UpdateScheduleParams takes as
        // Done.
        SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_BACKSPACE)
            uitest::deleteBackward();
        else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
            uitest::type("\n");
        else if (key == SDLK_F2 || (key == SDLK_r && (event.key.keysym.mod & KMOD_CTRL)))
            turnDevice();
        break;
    }
    default:
        break;
    }
    // Every event except the wake event gets here, including those of no listed type.
    dirty_ = true;
}

} // namespace desktop
