// The launch: from the end of the application's 1 s hold to the first frame of the sign-in
// screen, against the floor of a program that starts, makes a window of the same size and
// draws it once with one line of Chinese and Latin text (so both pay the font start-up).
// Goal: at most 3x. Then the process's CPU time over 10 s idle on the sign-in screen with
// the real clock, against the wall time. Goal: under 1%.
//
// Each measurement runs in a fresh process (this program again, with --child), so neither
// inherits the other's warm font caches.

#include "BenchSupport.h"

#include "app/AppDelegate.h"
#include "app/signin/LoginViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;
constexpr double kIdleSeconds = 10.0;

double msSince(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void setUpScreen()
{
    foundation::RunLoop::bindMainThread();
    ui::PangoTextMeasurer::install();
    ui::Screen::main().configure(ui::Screen::phoneSize, 2);
}

// The floor: a window of the phone's size with one line of text, drawn once.
int childFloor()
{
    const auto start = Clock::now();
    setUpScreen();
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    auto root = std::make_shared<ui::ViewController>();
    auto label = std::make_shared<ui::Label>(ui::Rect { 20, 300, 335, 30 });
    label->setText("视频会议 Video meeting");
    root->view()->addSubview(label);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    check(ui::Renderer::renderScreen() != nullptr, "the floor's frame");
    std::printf("%.3f\n", msSince(start));
    return 0;
}

bool signInShowing()
{
    auto window = ui::Application::shared().keyWindow();
    if (!window)
        return false;
    auto* nav = dynamic_cast<ui::NavigationController*>(window->rootViewController().get());
    return nav && dynamic_cast<LoginViewController*>(nav->topViewController()) != nullptr;
}

// The application up to the sign-in screen's first frame; with idle, then 10 s idle on it.
int childApp(bool idle)
{
    const auto sandbox = setUpSandbox("/tmp/fenwa-bench-launch-XXXXXX");
    setUpScreen();
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().setDelegate(delegate);
    const auto start = Clock::now();
    ui::Application::shared().launch();
    // The hold is the launch's first step: what follows it is the application's own cost.
    const auto holdEnd = start + std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(AppDelegate::kLaunchHoldSeconds));
    check(foundation::RunLoop::main().runUntil(signInShowing, 10.0), "reaching the sign-in screen");
    check(ui::Renderer::renderScreen() != nullptr, "the sign-in screen's frame");
    const double launchMs = msSince(holdEnd);
    if (!idle) {
        std::printf("%.3f\n", launchMs);
        std::fflush(stdout);
        std::_Exit(0);
    }
    const double cpuBefore = cpuSeconds();
    const auto idleStart = Clock::now();
    foundation::RunLoop::main().runFor(kIdleSeconds);
    const double wall = msSince(idleStart) / 1000.0;
    std::printf("%.6f %.6f\n", cpuSeconds() - cpuBefore, wall);
    std::fflush(stdout);
    removeSandbox(sandbox);
    std::_Exit(0);
}

// Runs this program again as a child and returns what it printed.
std::string runChild(const char* kind)
{
    std::array<int, 2> fds {};
    check(pipe(fds.data()) == 0, "a pipe");
    const pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        // The application's log would bury the figures.
        if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/proc/self/exe", "bench_launch", "--child", kind, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, kind);
    return out;
}

double medianOfChildren(const char* kind)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(std::stod(runChild(kind)));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "floor") == 0)
            return childFloor();
        if (std::strcmp(argv[2], "app") == 0)
            return childApp(false);
        if (std::strcmp(argv[2], "idle") == 0)
            return childApp(true);
        return 2;
    }

    const double floor = medianOfChildren("floor");
    const double launch = medianOfChildren("app");
    double cpu = 0, wall = 1;
    check(std::sscanf(runChild("idle").c_str(), "%lf %lf", &cpu, &wall) == 2, "reading the idle figures");

    std::printf("launch to the sign-in screen's first frame\n");
    std::printf("  after the hold %8.3f ms   floor (one window, one line of text) %8.3f ms   ratio %.2f (goal <= 3)\n",
        launch, floor, launch / floor);
    std::printf("  idle on the sign-in screen: %.3f s CPU in %.2f s   %.3f%% (goal < 1%%)\n", cpu, wall, 100.0 * cpu / wall);
    return 0;
}
