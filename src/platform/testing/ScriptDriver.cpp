#include "platform/testing/ScriptDriver.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace uitest {

namespace {

bool parseSeconds(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0 && out <= 3600;
}

Predicate targetPredicate(const std::string& target)
{
    if (target.size() > 1 && target[0] == '#')
        return [id = target.substr(1)](const ui::View& v) { return v.accessibilityIdentifier() == id; };
    if (target.size() > 1 && target[0] == '@') {
        // A picture with no text (a back arrow, a close cross), by the name the tree prints.
        return [property = "image=" + target.substr(1)](const ui::View& v) {
            std::vector<std::string> properties;
            v.describe(properties);
            return std::find(properties.begin(), properties.end(), property) != properties.end();
        };
    }
    return [target](const ui::View& v) { return v.visibleText() == target; };
}

// What a touch at the view's middle would go down on; none when it is in no window.
ui::View* hitAtCentre(const ui::View& view)
{
    ui::Point centre;
    if (!centreOnScreen(view, centre))
        return nullptr;
    auto window = ui::Application::shared().windowAt(centre);
    return window ? window->hitTest(window->convertPointFromScreen(centre), nullptr) : nullptr;
}

// A person taps the text or picture where it shows: a touch that lands on the view,
// inside it, on what holds it (a cell under its label) or on a control laid over it beside
// it (a clear button over a back arrow) is the tap; one that something else in front
// takes (a cover, the keyboard) is not.
bool takesTouch(const ui::View& view, const ui::View* hit)
{
    if (!hit)
        return false;
    const ui::View* holder = view.superview();
    return hit->isDescendantOf(&view) || view.isDescendantOf(hit)
        || (holder && hit != holder && hit->isDescendantOf(holder) && dynamic_cast<const ui::Control*>(hit));
}

// The shown view that the target names. Where several show it (a form's "Confirm" under a
// picker's), the one a touch reaches, front-most first; else the front-most.
std::shared_ptr<ui::View> findTarget(const std::string& target)
{
    auto predicate = targetPredicate(target);
    std::shared_ptr<ui::View> frontMost;
    for (const auto& window : visibleWindows()) {
        auto all = findAll(predicate, window.get());
        // Later in the tree is drawn later, over what came before.
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (!isShown(**it))
                continue;
            if (takesTouch(**it, hitAtCentre(**it)))
                return *it;
            if (!frontMost)
                frontMost = *it;
        }
    }
    return frontMost;
}

// The process's resident set (VmRSS), in KiB; -1 when it cannot be read.
long residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

} // namespace

ScriptDriver::ScriptDriver(std::ostream& out) : out_(out) {}

void ScriptDriver::addCommand(const std::string& name, Command command) { commands_[name] = std::move(command); }

std::vector<std::string> ScriptDriver::words(const std::string& line, std::string& error)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                word += c;
            }
            if (!closed) {
                error = "unclosed quote";
                return {};
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        out.push_back(std::move(word));
    }
    return out;
}

bool ScriptDriver::waitFor(const std::function<bool()>& condition, double seconds)
{
    auto& loop = foundation::RunLoop::main();
    if (!foundation::Clock::current().isManual())
        return loop.runUntil([&] {
            ui::Application::shared().layoutIfNeeded();
            return condition();
        }, seconds);
    // On the manual clock time moves in small steps, so that scripted delays fall due.
    for (double waited = 0;; waited += 0.1) {
        pump();
        if (condition())
            return true;
        if (waited >= seconds)
            return false;
        loop.advance(0.1);
    }
}

std::string ScriptDriver::wait(double seconds)
{
    auto& loop = foundation::RunLoop::main();
    if (foundation::Clock::current().isManual())
        loop.advance(seconds);
    else
        loop.runFor(seconds);
    pump();
    return {};
}

std::string ScriptDriver::tap(const std::string& target, int count)
{
    std::shared_ptr<ui::View> view;
    // Until it shows and nothing in front of it takes the touch (a sliding screen, a
    // closing cover).
    waitFor([&] { return (view = findTarget(target)) && takesTouch(*view, hitAtCentre(*view)); }, findTimeout_);
    if (!view)
        return "nothing shows " + (target[0] == '#' || target[0] == '@' ? target : "\"" + target + "\"");
    ui::Point centre;
    if (!centreOnScreen(*view, centre))
        return "\"" + target + "\" is in no window";
    bool landed = true;
    // The taps of a double or quadruple tap count up, as a person's quick taps do.
    for (int k = 1; k <= count && landed; ++k) {
        Finger finger(centre, k);
        landed = takesTouch(*view, finger.view().get());
        finger.lift();
        pump();
    }
    if (!landed)
        return "\"" + target + "\" does not take the touch";
    return {};
}

std::string ScriptDriver::runLine(const std::string& line)
{
    std::string error;
    auto w = words(line, error);
    if (!error.empty())
        return error;
    if (w.empty() || w[0][0] == '#')
        return {};
    const std::string& command = w[0];
    std::vector<std::string> args(w.begin() + 1, w.end());
    auto need = [&](size_t low, size_t high) { return args.size() >= low && args.size() <= high; };

    std::string result;
    if (auto it = commands_.find(command); it != commands_.end()) {
        result = it->second(args);
    } else if (command == "tap") {
        int count = 1;
        if (!need(1, 2) || args[0].empty()
            || (args.size() == 2
                && (std::from_chars(args[1].data(), args[1].data() + args[1].size(), count).ptr
                        != args[1].data() + args[1].size()
                    || count < 1 || count > 5)))
            return "tap takes one text, #identifier or @picture, and a count of taps up to 5";
        result = tap(args[0], count);
    } else if (command == "type") {
        if (!need(1, 1))
            return "type takes one text";
        if (!type(args[0]))
            result = "nothing takes typed text";
    } else if (command == "key") {
        if (!need(1, 1))
            return "key takes return or delete";
        if (args[0] == "return")
            result = type("\n") ? "" : "nothing takes typed text";
        else if (args[0] == "delete")
            result = deleteBackward() ? "" : "nothing takes typed text";
        else
            return "no key \"" + args[0] + "\"";
    } else if (command == "wait") {
        double seconds;
        if (!need(1, 1) || !parseSeconds(args[0], seconds))
            return "wait takes seconds";
        result = wait(seconds);
    } else if (command == "wait-for") {
        double seconds = 10;
        if (!need(1, 2) || (args.size() == 2 && !parseSeconds(args[1], seconds)))
            return "wait-for takes a text and seconds";
        if (!waitFor([&] { return findTarget(args[0]) != nullptr; }, seconds))
            result = "\"" + args[0] + "\" did not show within " + (args.size() == 2 ? args[1] : "10") + " s";
    } else if (command == "wait-gone") {
        double seconds = 10;
        if (!need(1, 2) || (args.size() == 2 && !parseSeconds(args[1], seconds)))
            return "wait-gone takes a text and seconds";
        if (!waitFor([&] { return findTarget(args[0]) == nullptr; }, seconds))
            result = "\"" + args[0] + "\" still shows after " + (args.size() == 2 ? args[1] : "10") + " s";
    } else if (command == "snapshot") {
        if (!need(1, 1))
            return "snapshot takes a name";
        pump();
        std::error_code ec;
        std::filesystem::create_directories(outputDirectory_, ec);
        auto path = outputDirectory_ / snapshotFileName(args[0]);
        auto image = ui::Renderer::renderScreen();
        if (!image || !image->writePNG(path))
            return "could not write " + path.string();
        snapshots_.push_back(path);
        out_ << "snapshot " << path.string() << "\n";
    } else if (command == "memory") {
        if (!need(1, 1))
            return "memory takes a name";
        long kib = residentKiB();
        if (kib < 0)
            return "the resident memory cannot be read";
        out_ << "memory " << args[0] << " " << kib << " KiB\n";
        out_.flush();
    } else if (command == "tree") {
        if (!need(0, 0))
            return "tree takes nothing";
        out_ << printScreen();
    } else if (command == "rotate") {
        static const std::map<std::string, ui::InterfaceOrientation> names{
            {"portrait", ui::InterfaceOrientation::Portrait},
            {"upside-down", ui::InterfaceOrientation::PortraitUpsideDown},
            {"left", ui::InterfaceOrientation::LandscapeLeft},
            {"right", ui::InterfaceOrientation::LandscapeRight},
        };
        auto it = need(1, 1) ? names.find(args[0]) : names.end();
        if (it == names.end())
            return "rotate takes portrait, left, right or upside-down";
        // The screen's own rules may keep it as it is; that is not a failure.
        if (!ui::Application::shared().rotateInterface(it->second))
            out_ << "rotate " << args[0] << ": the screen stays as it is\n";
    } else {
        return "no command \"" + command + "\"";
    }
    pump();
    return result;
}

ScriptDriver::Result ScriptDriver::run(const std::string& script)
{
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string error = runLine(line);
        if (!error.empty())
            return {false, number, error};
    }
    return {};
}

ScriptDriver::Result ScriptDriver::runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {false, 0, "cannot read " + path.string()};
    std::ostringstream text;
    text << in.rdbuf();
    return run(text.str());
}

} // namespace uitest
