#pragma once

#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fenwa::test {

// Writes a PNG of a drawing result to $FENWA_SNAPSHOT_DIR when that is set.
inline void writeSnapshot(const ui::Image& image, const std::string& name)
{
    const char* dir = std::getenv("FENWA_SNAPSHOT_DIR");
    if (!dir || !*dir)
        return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(image.writePNG(std::filesystem::path(dir) / (name + ".png")));
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("fenwa-graphics-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Channels on the 0 to 255 scale, straight (not premultiplied).
struct RGBA {
    int r, g, b, a;
};

inline RGBA rgbaAt(const ui::Image& image, int x, int y)
{
    ui::Color c = image.pixelAt(x, y);
    auto v = [](double d) { return int(std::lround(d * 255)); };
    return {v(c.r), v(c.g), v(c.b), v(c.a)};
}

inline ::testing::AssertionResult pixelNear(RGBA got, RGBA want, int tolerance)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance
        && std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ") within " << tolerance;
}

} // namespace fenwa::test
