#pragma once

#include "platform/ui/Geometry.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

// The application program's command line: the settings of a first launch that would
// otherwise be typed (the server, its certificate authority, where the files live), the
// device to stand for, and how to run (a window, or headless from a script).
struct AppOptions {
    std::string server;          // HOST:PORT or HOST
    std::filesystem::path ca;    // PEM file the server's certificate comes from
    std::filesystem::path sandbox;
    ui::Size device{375, 667};   // portrait, in points
    std::filesystem::path script;
    bool forceHeadless = false;
    std::filesystem::path out = "fenwa-pictures";
    // The secret of a local test server's control route, which a script's board lines use.
    std::filesystem::path controlSecret;
    bool help = false;
    // Whether a display was there when the options were read.
    bool hasDisplay = false;

    bool headless() const { return forceHeadless || !script.empty() || !hasDisplay; }

    // Fills the options; the error text for a bad argument, none when they are good.
    static std::optional<std::string> parse(int argc, char** argv, AppOptions& options);
    static void usage(std::ostream& out);
    // The device names --device takes, with their screens.
    static std::optional<ui::Size> deviceNamed(const std::string& name);
    // Where the application's files live unless --sandbox says: the user's data folder.
    static std::filesystem::path defaultSandbox();
};
