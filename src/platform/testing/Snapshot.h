#pragma once

#include <memory>
#include <string>

namespace ui {
class Image;
class View;
} // namespace ui

// Pictures of screens for people to look at. When the environment variable
// FENWA_SNAPSHOT_DIR names a folder, a snapshot is written there as "<name>.png" (the
// name keeps letters, digits, "-", "_" and "."; anything else becomes "_"); otherwise
// nothing is written. Each returns the path written, or "" when it wrote nothing.
namespace uitest {

// The whole screen: every visible window, as the renderer draws them.
std::string snapshot(const std::string& name);
// One view (a window, a screen's root view) at its own bounds.
std::string snapshot(const std::string& name, ui::View& view);
// The folder snapshots go to; empty when none is set.
std::string snapshotDirectory();
// The file name a snapshot of that name gets.
std::string snapshotFileName(const std::string& name);

} // namespace uitest
