#pragma once

#include "platform/testing/UiDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fenwa::test {

inline bool snapshotsWanted()
{
    const char* dir = std::getenv("FENWA_SNAPSHOT_DIR");
    return dir && *dir;
}

// The screen as the renderer draws it, written to $FENWA_SNAPSHOT_DIR as "<name>.png"
// when that is set (nothing is drawn otherwise).
inline void snapshotScreen(const std::string& name)
{
    const char* dir = std::getenv("FENWA_SNAPSHOT_DIR");
    if (!dir || !*dir)
        return;
    uitest::pump();
    auto image = ui::Renderer::renderScreen();
    ASSERT_TRUE(image) << name;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(image->writePNG(std::filesystem::path(dir) / (name + ".png"))) << name;
}

} // namespace fenwa::test
