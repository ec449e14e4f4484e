/*
 * Turns the command line into an AppOptions and prints the help. parse notes whether a display
 * variable is set, walks the arguments once from left to right, stops at the first bad one with
 * its error text, and settles the default sandbox last. A repeated option overwrites its earlier
 * value, and what was read before an error stays in the options.
 */
#include "app/AppOptions.h"

#include "platform/ui/Screen.h"
#include "server/CloudManager.h"

#include <cstdlib>
#include <fstream>
#include <ostream>

namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset, so DISPLAY="" still leads to a headless run.
bool set(const char* name) { return std::getenv(name) && *std::getenv(name); }

} // namespace

// Names match exactly, case included; no value tells parse to refuse the name.
std::optional<ui::Size> AppOptions::deviceNamed(const std::string& name)
{
    if (name == "phone")
        return ui::Screen::phoneSize;
    if (name == "phone-plus")
        return ui::Screen::phonePlusSize;
    if (name == "phone-x")
        return ui::Screen::phoneXSize;
    if (name == "phone-xr")
        return ui::Screen::phoneXRSize;
    if (name == "pad")
        return ui::Screen::padSize;
    return std::nullopt;
}

// Tries XDG_DATA_HOME, then HOME, then the temporary folder, so there is an answer even in a bare
// environment. The folder is not created here.
fs::path AppOptions::defaultSandbox()
{
    if (set("XDG_DATA_HOME"))
        return fs::path(std::getenv("XDG_DATA_HOME")) / "fenwa";
    if (set("HOME"))
        return fs::path(std::getenv("HOME")) / ".local" / "share" / "fenwa";
    return fs::temp_directory_path() / "fenwa";
}

void AppOptions::usage(std::ostream& out)
{
    out << "usage: fenwa [--server HOST:PORT] [--ca FILE] [--sandbox DIR] [--device NAME]\n"
           "             [--script FILE | --headless] [--out DIR] [--control-secret FILE]\n"
           "\n"
           "Runs the application: in a desktop window when there is a display, else headless.\n"
           "  --server HOST:PORT  the conferencing server a first launch signs in to\n"
           "  --ca FILE           the certificate authority (PEM) the server's certificate comes from\n"
           "  --sandbox DIR       where the application keeps its files (default: "
        << defaultSandbox().string()
        << ")\n"
           "  --device NAME       phone (375 x 667, the default), phone-plus, phone-x, phone-xr or pad\n"
           "  --script FILE       headless: walk the screens with the script's lines\n"
           "  --headless          headless without a script: show the first screen, write its picture\n"
           "  --out DIR           where the pictures go (default: fenwa-pictures)\n"
           "  --control-secret FILE  a script's \"engine content 3 on|off\" also starts or stops the\n"
           "                      board on the local test server at --server, through its control\n"
           "                      route, with the secret in the file (the run command makes it)\n"
           "In the window, a mouse press is a touch (with Ctrl, two fingers mirrored about the\n"
           "middle), the keyboard types, and F2 or Ctrl+R turns the device.\n";
}

std::optional<std::string> AppOptions::parse(int argc, char** argv, AppOptions& options)
{
    options.hasDisplay = set("DISPLAY") || set("WAYLAND_DISPLAY");
    bool sandboxGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        // Moves on to the next argument and keeps it as the value. With none left, or an empty
        // one, it returns false and the option falls through to the last else: a final "--out"
        // gives "bad argument: --out". The option's name is tested before take() runs, so an
        // argument is consumed for a matching option alone.
        auto take = [&]() -> bool {
            if (i + 1 >= argc || !*argv[i + 1])
                return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.forceHeadless = true;
        } else if (arg == "--server" && take()) {
            if (!CloudManager::isValidServerAddress(value))
                return "--server must be HOST:PORT or HOST, without a scheme or a path";
            options.server = value;
        } else if (arg == "--ca" && take()) {
            // Opened just to find out now, rather than at the first connection, that the file can
            // be read.
            std::ifstream in(value);
            if (!in)
                return "cannot read the CA file " + value;
            // Made absolute so that a later change of the working directory does not move it.
            options.ca = fs::absolute(value);
        } else if (arg == "--sandbox" && take()) {
            options.sandbox = fs::absolute(value);
            sandboxGiven = true;
        } else if (arg == "--device" && take()) {
            auto size = deviceNamed(value);
            if (!size)
                return "no device \"" + value + "\"";
            options.device = *size;
        } else if (arg == "--script" && take()) {
            options.script = value;
        } else if (arg == "--out" && take()) {
            options.out = value;
        } else if (arg == "--control-secret" && take()) {
            options.controlSecret = fs::absolute(value);
        } else {
            return "bad argument: " + arg;
        }
    }
    // Looked up after the loop, so the environment matters only when no --sandbox came.
    if (!sandboxGiven)
        options.sandbox = defaultSandbox();
    return std::nullopt;
}
