#include "GraphicsTestSupport.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Image.h"

#include <fstream>

using namespace fenwa::test;
using ui::Color;
using ui::Image;

namespace {

class ImageNamed : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = foundation::Bundle::main().resourcePath();
        foundation::Bundle::main().setResourcePath(folder_.path());
        std::filesystem::create_directories(folder_.path() / "images");
    }
    void TearDown() override { foundation::Bundle::main().setResourcePath(saved_); }

    // A picture whose width in pixels tells which file was read.
    void put(const std::string& relative, int pixelWidth)
    {
        ASSERT_TRUE(Image::withColor(Color::red(), {double(pixelWidth), 4})->writePNG(folder_.path() / relative));
    }

    TempFolder folder_;
    std::filesystem::path saved_;
};

} // namespace

TEST_F(ImageNamed, PicksTheLargestScaleAndTakesItsScaleFromTheSuffix)
{
    put("images/icon@2x.png", 20);
    put("images/icon.png", 10);
    put("only@3x.png", 30);
    put("plain.png", 7);
    put("named@2x.png", 8);
    put("named@3x.png", 9);
    {
        std::ofstream broken(folder_.path() / "fallback@3x.png");
        broken << "not a picture";
    }
    put("fallback@2x.png", 12);

    struct Case {
        const char* name;
        int pixelWidth;
        double scale;
    };
    const std::vector<Case> cases = {
        {"icon", 20, 2},
        {"icon.png", 20, 2},
        {"only", 30, 3},
        {"plain", 7, 1},
        {"named@2x", 8, 2}, // a name with its suffix is taken as it stands
        {"fallback", 12, 2}, // an undecodable @3x file falls back to the next
    };
    for (const auto& c : cases) {
        auto image = Image::named(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->pixelWidth(), c.pixelWidth) << c.name;
        EXPECT_EQ(image->scale(), c.scale) << c.name;
        EXPECT_EQ(image->size().width, c.pixelWidth / c.scale) << c.name;
        EXPECT_EQ(image->name(), c.name);
    }
    EXPECT_EQ(Image::named("missing"), nullptr);
    EXPECT_EQ(Image::named(""), nullptr);
}

TEST_F(ImageNamed, HoldersOfOneNameShareOnePictureUntilNoneHoldsIt)
{
    put("wall.png", 10);
    auto first = Image::named("wall.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(Image::named("wall.png"), first);
    // Another name for the same file is a picture of its own, known by that name.
    auto other = Image::named("wall");
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->name(), "wall");
    // Once nobody holds it, the file is read again: a changed file shows.
    first.reset();
    put("wall.png", 14);
    auto again = Image::named("wall.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelWidth(), 14);
}
