/*
 * Renders the screen or a single view and saves the picture as a PNG in the folder that an
 * environment variable names. Both public calls look for the folder before they render, so a run
 * without one does no drawing, and then hand the image to one shared writer. A picture that is
 * empty or cannot be saved is logged as a warning and returned as an empty path.
 */
#include "platform/testing/Snapshot.h"

#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"

#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace uitest {

namespace {

std::string write(const std::string& name, const std::shared_ptr<ui::Image>& image)
{
    std::string dir = snapshotDirectory();
    if (dir.empty())
        return {};
    if (!image || image->pixelWidth() <= 0) {
        spdlog::warn("snapshot: nothing to write for {}", name);
        return {};
    }
    // The error code is not looked at: a folder that could not be made shows up as a failed write
    // below.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path path = std::filesystem::path(dir) / snapshotFileName(name);
    if (!image->writePNG(path)) {
        spdlog::warn("snapshot: could not write {}", path.string());
        return {};
    }
    return path.string();
}

} // namespace

std::string snapshotDirectory()
{
    const char* dir = std::getenv("FENWA_SNAPSHOT_DIR");
    return dir && *dir ? std::string(dir) : std::string();
}

std::string snapshotFileName(const std::string& name)
{
    // Each byte gives one character, so a two-byte UTF-8 letter becomes "__". The name "../a b" is
    // ".._a_b" after this loop and "_._a_b.png" in the end.
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.';
        out += ok ? c : '_';
    }
    // No hidden or parent-folder names.
    while (!out.empty() && out.front() == '.')
        out.front() = '_';
    if (out.empty())
        out = "snapshot";
    return out + ".png";
}

std::string snapshot(const std::string& name)
{
    if (snapshotDirectory().empty())
        return {};
    return write(name, ui::Renderer::renderScreen());
}

std::string snapshot(const std::string& name, ui::View& view)
{
    if (snapshotDirectory().empty())
        return {};
    return write(name, ui::Renderer::renderView(view));
}

} // namespace uitest
