/*
 * Checks 2D drawing by painting into off-screen contexts, turning them into images and reading
 * single pixels back. Shapes are given in points but samples in pixels, so at scale 2 the pixel
 * (50, 40) shows the point (25, 20); y grows downwards. Expected values come from geometry and
 * colour arithmetic. The later tests cover saved state, the stack of current contexts, and images
 * on their own.
 */
#include "GraphicsTestSupport.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/GraphicsContext.h"

#include <cmath>

using namespace fenwa::test;
using ui::BezierPath;
using ui::Color;
using ui::Gradient;
using ui::GraphicsContext;
using ui::Image;
using ui::Point;
using ui::Rect;

namespace {

// The rounded-rectangle path of the feature guide: four arcs with the context's clockwise
// flag, from 3π/2 to π at the top-left corner and on round the rectangle.
void addGuideHole(GraphicsContext& c, const Rect& r, double radius)
{
    // The start is the 3π/2 point of the first arc, on the top edge. Each arc is joined by a line
    // to the next, which forms the left, bottom and right sides, and closePath() adds the top.
    // With radius 0 the arcs shrink to the corners and a plain rectangle remains.
    c.moveTo(r.minX() + radius, r.minY());
    c.addArc(r.minX() + radius, r.minY() + radius, radius, 3 * M_PI / 2, M_PI, true);
    c.addArc(r.minX() + radius, r.maxY() - radius, radius, M_PI, M_PI / 2, true);
    c.addArc(r.maxX() - radius, r.maxY() - radius, radius, M_PI / 2, 0, true);
    c.addArc(r.maxX() - radius, r.minY() + radius, radius, 0, 3 * M_PI / 2, true);
    c.closePath();
}

int alphaAt(const Image& image, int x, int y) { return rgbaAt(image, x, y).a; }

const RGBA kRed {255, 0, 0, 255}, kGreen {0, 255, 0, 255}, kBlue {0, 0, 255, 255}, kWhite {255, 255, 255, 255},
    kClear {0, 0, 0, 0};

} // namespace

TEST(Drawing, EvenOddFillLeavesHolesAndRepaintsTheirOverlap)
{
    GraphicsContext c({100, 100}, 2.0);
    c.setFillColor(Color::black().withAlpha(0.7));
    c.addRect(Rect(0, 0, 100, 100));
    addGuideHole(c, Rect(10, 10, 40, 30), 8);
    addGuideHole(c, Rect(40, 30, 40, 40), 0); // overlaps the first at (40..50, 30..40)
    // Even-odd counts the outlines around a point: one outside the holes, so filled; two in a
    // hole, so clear; three in the overlap, so filled again. This needs all shapes in one path.
    // The filled alpha is 0.7 x 255, about 179.
    c.eoFillPath();
    auto image = c.makeImage();
    ASSERT_TRUE(image);
    writeSnapshot(*image, "evenodd-holes");
    EXPECT_EQ(image->pixelWidth(), 200);
    EXPECT_NEAR(alphaAt(*image, 4, 4), 179, 1) << "dimmed outside the holes";
    EXPECT_EQ(alphaAt(*image, 50, 40), 0) << "inside the first hole";
    // This is the point (11, 11), within the hole's rectangle but nearly 10 from the corner's
    // centre (18, 18), beyond the radius of 8.
    EXPECT_NEAR(alphaAt(*image, 22, 22), 179, 1) << "outside the rounded corner of the first hole";
    EXPECT_EQ(alphaAt(*image, 140, 120), 0) << "inside the sharp second hole";
    EXPECT_NEAR(alphaAt(*image, 90, 70), 179, 1) << "the overlap is dimmed again";

    // Two rectangles in one direction: the winding rule fills the inner one too.
    BezierPath path = BezierPath::rect(Rect(0, 0, 100, 100));
    path.append(BezierPath::rect(Rect(20, 20, 20, 20)));
    GraphicsContext winding({100, 100});
    path.fill(winding);
    EXPECT_EQ(alphaAt(*winding.makeImage(), 30, 30), 255);
    EXPECT_TRUE(path.contains({30, 30}));

    // The inner rectangle lies inside two outlines: a winding of 2 is not zero and fills, while 2
    // is even and leaves a hole. The rule belongs to the path, so fill() and contains() must
    // change together.
    path.setUsesEvenOddFillRule(true);
    GraphicsContext evenOdd({100, 100});
    path.fill(evenOdd);
    EXPECT_EQ(alphaAt(*evenOdd.makeImage(), 30, 30), 0);
    EXPECT_EQ(alphaAt(*evenOdd.makeImage(), 10, 10), 255);
    EXPECT_FALSE(path.contains({30, 30}));
    EXPECT_TRUE(path.contains({10, 10}));
}

TEST(Drawing, ArcFlagsFollowTheirOwnSense)
{
    // The context's flag: clockwise runs to smaller angles, from 3π/2 back to π: the
    // upper-left quarter.
    auto pie = [](bool clockwise) {
        GraphicsContext c({100, 100});
        c.moveTo(50, 50);
        c.addArc(50, 50, 40, 3 * M_PI / 2, M_PI, clockwise);
        c.closePath();
        c.fillPath();
        return c.makeImage();
    };
    // With false the angle grows from 3π/2 past 2π to 3π, covering 270 degrees instead of 90. The
    // samples lie about 28 from the centre, inside the radius of 40, so only the angle decides.
    auto quarter = pie(true), threeQuarters = pie(false);
    EXPECT_EQ(alphaAt(*quarter, 30, 30), 255);
    EXPECT_EQ(alphaAt(*quarter, 70, 70), 0);
    EXPECT_EQ(alphaAt(*quarter, 70, 30), 0);
    EXPECT_EQ(alphaAt(*threeQuarters, 30, 30), 0);
    EXPECT_EQ(alphaAt(*threeQuarters, 70, 70), 255);
    EXPECT_EQ(alphaAt(*threeQuarters, 30, 70), 255);

    // The path's flag is the screen's: clockwise from 0 to π/2 is the lower-right quarter.
    BezierPath p;
    p.moveTo({50, 50});
    // Here true means growing angles, in the context's addArc() shrinking ones. Swapping one call
    // for the other without turning the flag would paint the other three quarters.
    p.addArc({50, 50}, 40, 0, M_PI / 2, true);
    p.close();
    GraphicsContext c({100, 100});
    p.fill(c);
    auto image = c.makeImage();
    EXPECT_EQ(alphaAt(*image, 70, 70), 255);
    EXPECT_EQ(alphaAt(*image, 30, 30), 0);
    EXPECT_EQ(alphaAt(*image, 70, 30), 0);
    EXPECT_NEAR(p.bounds().maxX(), 90, 1e-9);

    // Rounded rectangles and ovals: corners cut, middles filled.
    GraphicsContext shapes({100, 50});
    shapes.setFillColor(Color::red());
    BezierPath::roundedRect(Rect(0, 0, 50, 50), 10).fill(shapes);
    shapes.fillEllipseInRect(Rect(50, 0, 50, 50));
    auto s = shapes.makeImage();
    writeSnapshot(*s, "rounded-and-oval");
    EXPECT_TRUE(pixelNear(rgbaAt(*s, 25, 25), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*s, 1, 1), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*s, 75, 25), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*s, 53, 3), kClear, 0));
}

TEST(Drawing, GradientsRunBetweenTheirEndColours)
{
    // Without locations the two colours sit at the ends. Pixel centres lie half a row in, so row 0
    // is not quite pure red; the tolerance allows for that.
    Gradient redToBlue({Color::red(), Color::blue()});
    GraphicsContext c({10, 100});
    c.drawLinearGradient(redToBlue, {0, 0}, {0, 100}, 0);
    auto linear = c.makeImage();
    writeSnapshot(*linear, "gradient-linear");
    EXPECT_TRUE(pixelNear(rgbaAt(*linear, 5, 0), kRed, 3));
    EXPECT_TRUE(pixelNear(rgbaAt(*linear, 5, 99), kBlue, 3));
    EXPECT_TRUE(pixelNear(rgbaAt(*linear, 5, 50), {127, 0, 128, 255}, 3));

    // Before the start and after the end: nothing, unless asked for.
    for (unsigned options : {0u, unsigned(GraphicsContext::DrawsBeforeStartLocation | GraphicsContext::DrawsAfterEndLocation)}) {
        // The line covers only y 25 to 50. Row 10 lies before it and row 75 after it, so they take
        // the flat end colours only with the flags; row 37 is painted either way.
        GraphicsContext d({10, 100});
        d.drawLinearGradient(redToBlue, {0, 25}, {0, 50}, options);
        auto image = d.makeImage();
        EXPECT_TRUE(pixelNear(rgbaAt(*image, 5, 10), options ? kRed : kClear, 0)) << options;
        EXPECT_TRUE(pixelNear(rgbaAt(*image, 5, 75), options ? kBlue : kClear, 0)) << options;
        EXPECT_EQ(alphaAt(*image, 5, 37), 255);
    }

    // The shade of the pop-up: 30 % black in the middle to 80 % at the rim and beyond.
    Gradient shade({Color::black().withAlpha(0.3), Color::black().withAlpha(0.8)}, {0, 1});
    // A start radius of 0 leaves nothing before the start, so only the end flag matters. Alpha is
    // 0.3 x 255, about 77, at the centre, 0.55 x 255, about 140, at half the radius, and 0.8 x 255
    // = 204 or nothing beyond 40.
    for (unsigned options : {0u, unsigned(GraphicsContext::DrawsAfterEndLocation)}) {
        GraphicsContext r({100, 100});
        r.drawRadialGradient(shade, {50, 50}, 0, {50, 50}, 40, options);
        auto radial = r.makeImage();
        if (options)
            writeSnapshot(*radial, "gradient-radial");
        EXPECT_NEAR(alphaAt(*radial, 50, 50), 77, 2);
        EXPECT_NEAR(alphaAt(*radial, 70, 50), 140, 3);
        EXPECT_NEAR(alphaAt(*radial, 95, 50), options ? 204 : 0, 1);
        EXPECT_NEAR(alphaAt(*radial, 0, 0), options ? 204 : 0, 1);
    }
}

TEST(Drawing, ResizableImagesKeepTheirCaps)
{
    // 10 x 10: red, green, blue and white 3 x 3 corners around grey.
    std::vector<uint8_t> rgba(10 * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            RGBA c = {128, 128, 128, 255};
            if (x < 3 && y < 3)
                c = kRed;
            else if (x >= 7 && y < 3)
                c = kGreen;
            else if (x < 3 && y >= 7)
                c = kBlue;
            else if (x >= 7 && y >= 7)
                c = kWhite;
            uint8_t* p = &rgba[(y * 10 + x) * 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
        }
    auto plain = Image::fromRGBA(rgba.data(), 10, 10, 40);
    auto caps = plain->resizable({3, 3, 3, 3}, Image::ResizingMode::Stretch);
    EXPECT_TRUE(caps->isResizable());
    EXPECT_EQ(caps->capInsets(), (ui::EdgeInsets {3, 3, 3, 3}));
    EXPECT_FALSE(plain->isResizable());

    GraphicsContext c({40, 30});
    // The corners stay 3 x 3 while the 4 x 4 middle grows to 34 x 24. Green therefore starts at
    // column 40 - 3 = 37 and blue at row 30 - 3 = 27.
    c.drawImage(*caps, Rect(0, 0, 40, 30));
    auto drawn = c.makeImage();
    writeSnapshot(*drawn, "cap-insets");
    const std::vector<std::tuple<int, int, RGBA>> expected = {
        {0, 0, kRed}, {2, 2, kRed}, {3, 3, {128, 128, 128, 255}}, {37, 0, kGreen}, {39, 2, kGreen},
        {0, 27, kBlue}, {2, 29, kBlue}, {37, 27, kWhite}, {39, 29, kWhite}, {20, 15, {128, 128, 128, 255}},
        {20, 1, {128, 128, 128, 255}}, {1, 15, {128, 128, 128, 255}},
    };
    for (const auto& [x, y, want] : expected)
        EXPECT_TRUE(pixelNear(rgbaAt(*drawn, x, y), want, 0)) << x << "," << y;

    // Without caps the corners stretch with the rest.
    GraphicsContext p({40, 30});
    // The whole picture grows 4 times across and 3 times down, so the red corner covers 12 x 9
    // pixels. With caps, (6, 4) would be grey.
    p.drawImage(*plain, Rect(0, 0, 40, 30));
    EXPECT_TRUE(pixelNear(rgbaAt(*p.makeImage(), 6, 4), kRed, 0));

    // Tiling repeats the middle at its own size: red | green blue green | red.
    const std::vector<uint8_t> strip = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255,
        255, 0, 0, 255, 255, 0, 0, 255};
    // No mode is given, and the middle is tiled. Caps of 2 leave 3 columns to repeat; of the 14
    // drawn, 10 must be filled, which takes three whole tiles and the first column of a fourth.
    auto tiles = Image::fromRGBA(strip.data(), 7, 1, 28)->resizable({0, 2, 0, 2});
    GraphicsContext t({14, 1});
    t.drawImage(*tiles, Rect(0, 0, 14, 1));
    auto tiled = t.makeImage();
    const RGBA row[14] = {kRed, kRed, kGreen, kBlue, kGreen, kGreen, kBlue, kGreen, kGreen, kBlue, kGreen, kGreen,
        kRed, kRed};
    for (int x = 0; x < 14; ++x)
        EXPECT_TRUE(pixelNear(rgbaAt(*tiled, x, 0), row[x], 0)) << x;

    // Caps that do not fit the rectangle shrink together.
    GraphicsContext small({4, 4});
    // Two caps of 3 need 6 pixels where there are 4, and both opposite corners must still show.
    small.drawImage(*caps, Rect(0, 0, 4, 4));
    auto shrunk = small.makeImage();
    EXPECT_TRUE(pixelNear(rgbaAt(*shrunk, 0, 0), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*shrunk, 3, 3), kWhite, 0));
}

TEST(Drawing, GlassButtonImageStretchesItsMiddleRow)
{
    // The popover list's button background: 9 x 40 points, caps 20 / 4 / 20 / 4, so the
    // middle has no row of its own and repeats the one at the cap's edge.
    auto& c = GraphicsContext::beginImageContext({9, 40}, false, 2);
    Rect bounds(0, 0, 9, 40);
    c.setStrokeColor(Color::rgb255(1, 11, 39));
    c.setLineWidth(1);
    // The inset of 0.5 centres the 1-point line so that it covers exactly the outermost point on
    // each side. The clip below is inset by 1 and keeps the gradient off this border.
    c.addPath(BezierPath::roundedRect(bounds.insetBy(0.5, 0.5), 4));
    c.strokePath();
    BezierPath::roundedRect(bounds.insetBy(1, 1), 4).addClip(c);
    // Four numbers make one colour. The stops at 0.5 and 0.5001 almost coincide, which gives a
    // sharp change halfway down, at pixel row 40.
    auto g = Gradient::fromComponents({179 / 255.0, 185 / 255.0, 199 / 255.0, 1, 121 / 255.0, 132 / 255.0, 156 / 255.0,
                                          1, 87 / 255.0, 100 / 255.0, 130 / 255.0, 1, 108 / 255.0, 120 / 255.0,
                                          146 / 255.0, 1},
        {0, 0.5, 0.5001, 1}, 4);
    ASSERT_EQ(g.colors().size(), 4u);
    c.drawLinearGradient(g, {4.5, 0}, {4.5, 40}, 0);
    // The image must be taken before the context ends; without a current context this call gives
    // null.
    auto source = GraphicsContext::imageFromCurrentImageContext();
    GraphicsContext::endImageContext();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->pixelWidth(), 18);
    EXPECT_EQ(source->pixelHeight(), 80);
    auto button = source->resizable({20, 4, 20, 4});

    GraphicsContext d({140, 44}, 2);
    d.drawImage(*button, Rect(0, 0, 140, 44));
    auto drawn = d.makeImage();
    writeSnapshot(*drawn, "glass-button");
    // The button is 88 pixel rows high, 40 for each cap and 8 between. Row 44 falls in the gap and
    // shows source row 40, the first below the top cap; row 84 lies 8 below its source row 76.
    EXPECT_TRUE(pixelNear(rgbaAt(*drawn, 140, 10), rgbaAt(*source, 9, 10), 2)) << "top cap, middle column";
    EXPECT_TRUE(pixelNear(rgbaAt(*drawn, 140, 44), rgbaAt(*source, 9, 40), 2)) << "stretched middle row";
    EXPECT_TRUE(pixelNear(rgbaAt(*drawn, 140, 84), rgbaAt(*source, 9, 76), 2)) << "bottom cap";
    EXPECT_TRUE(pixelNear(rgbaAt(*drawn, 1, 40), rgbaAt(*source, 1, 40), 2)) << "left edge keeps its border";
    EXPECT_TRUE(pixelNear(rgbaAt(*drawn, 140, 39), rgbaAt(*source, 9, 39), 2)) << "sharp edge halfway down";
}

TEST(Drawing, TransformsAndClipsApplyUntilRestored)
{
    GraphicsContext c({40, 40});
    c.save();
    // The rotation reaches a point before the translation does, so (x, y) lands on (30 - y, 5 + x)
    // and the 20 x 5 rectangle becomes 5 wide and 20 high. The other order would rotate the offset
    // too.
    c.translate(30, 5);
    c.rotate(M_PI / 2); // clockwise on the screen
    auto t = c.ctm();
    EXPECT_NEAR(t.a, 0, 1e-12);
    EXPECT_NEAR(t.b, 1, 1e-12);
    EXPECT_NEAR(t.c, -1, 1e-12);
    EXPECT_NEAR(t.tx, 30, 1e-12);
    c.setFillColor(Color::red());
    c.fillRect(Rect(0, 0, 20, 5)); // lands on x 25..30, y 5..25
    c.restore();
    EXPECT_TRUE(c.ctm().isIdentity());
    EXPECT_EQ(c.fillColor(), Color::black());

    c.save();
    c.clipToRect(Rect(0, 30, 10, 10));
    EXPECT_EQ(c.clipBoundingBox(), Rect(0, 30, 10, 10));
    c.setFillColor(Color::blue());
    // The fill asks for 40 columns but the clip allows 10. The clip must end with restore(), or it
    // would cut away the green square drawn later.
    c.fillRect(Rect(0, 30, 40, 10));
    c.restore();

    c.save();
    c.scaleBy(0, 0); // a flat transform draws nothing, and leaves the context usable
    // The fill colour is black again here, so an ignored transform would cover the canvas and
    // spoil the samples expected to be clear.
    c.fillRect(Rect(0, 0, 40, 40));
    c.restore();
    BezierPath broken = BezierPath::rect(Rect(0, 0, 40, 40));
    broken.applyTransform({NAN, 0, 0, 1, 0, 0});
    broken.fill(c); // draws nothing and leaves the context usable

    c.save();
    c.scaleBy(2, 2);
    c.setFillColor(Color::green());
    c.fillRect(Rect(0, 0, 2, 2));
    c.restore();

    auto image = c.makeImage();
    writeSnapshot(*image, "transforms");
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 27, 15), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 32, 15), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 27, 27), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 5, 35), kBlue, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 20, 35), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 3, 3), kGreen, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 5, 5), kClear, 0));
}

TEST(Drawing, StrokesTakeTheirWidthDashAndPath)
{
    GraphicsContext c({100, 20});
    c.setStrokeColor(Color::red());
    c.setLineWidth(4);
    // A width of 4 reaches 2 to each side of y 12, so rows 10 to 13 are red and rows 9 and 14 stay
    // clear.
    c.strokeLineSegments({{0, 12}, {100, 12}});

    // This line is never stroked. It waits as the context's own path, to show that stroking dashed
    // does not replace or clear it.
    c.moveTo(0, 0);
    c.addLineTo(100, 0);
    BezierPath dashed;
    dashed.moveTo({0, 3});
    dashed.lineTo({100, 3});
    dashed.setLineWidth(2);
    // Along x, 5 and 25 fall on dashes and 15 in a gap. Width and dashes come from the path, the
    // colour from the context. Width 2 around y 3 covers rows 2 and 3.
    dashed.setLineDash({10, 10});
    c.setStrokeColor(Color::blue());
    dashed.stroke(c);
    EXPECT_FALSE(c.isPathEmpty()) << "drawing a path object leaves the context's own path";
    EXPECT_EQ(c.lineWidth(), 4) << "and its line settings";
    c.beginPath();
    EXPECT_TRUE(c.isPathEmpty());

    auto image = c.makeImage();
    writeSnapshot(*image, "strokes");
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 50, 10), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 50, 13), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 50, 9), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 50, 14), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 5, 3), kBlue, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 15, 3), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 25, 2), kBlue, 0));
}

TEST(Drawing, ImageContextsStackPerThread)
{
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    BezierPath::rect(Rect(0, 0, 5, 5)).fill(); // no context: nothing happens
    EXPECT_EQ(GraphicsContext::imageFromCurrentImageContext(), nullptr);

    auto& outer = GraphicsContext::beginImageContext({10, 5}, true, 3);
    // The second context covers the first, which becomes current again once the inner one ends.
    auto& inner = GraphicsContext::beginImageContext({1, 1}, false, 1);
    EXPECT_EQ(GraphicsContext::current(), &inner);
    GraphicsContext::endImageContext();
    ASSERT_EQ(GraphicsContext::current(), &outer);

    outer.setFillColor(Color::whiteColor());
    BezierPath::oval(Rect(0, 0, 10, 5)).fill();
    auto image = GraphicsContext::imageFromCurrentImageContext();
    GraphicsContext::endImageContext();
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    GraphicsContext::endImageContext(); // one too many: ignored

    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 30);
    EXPECT_EQ(image->pixelHeight(), 15);
    EXPECT_EQ(image->size(), (ui::Size {10, 5}));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 15, 7), kWhite, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 0, 0), {0, 0, 0, 255}, 0)) << "an opaque context starts black";

    GraphicsContext own({2, 2});
    // The stack refers to this local object itself, so it must be popped before own goes out of
    // scope.
    GraphicsContext::pushContext(own);
    EXPECT_EQ(GraphicsContext::current(), &own);
    GraphicsContext::popContext();
    EXPECT_EQ(GraphicsContext::current(), nullptr);

    // Sizes below a pixel round up; empty ones give no image.
    EXPECT_EQ(GraphicsContext({0.1, 0.1}).makeImage()->pixelWidth(), 1);
    EXPECT_EQ(GraphicsContext({0, 10}).makeImage(), nullptr);
}

TEST(Drawing, ImagesDrawScaledBlendedAndTinted)
{
    GraphicsContext c({10, 10});
    c.drawImage(*Image::withColor(Color::red(), {2, 2}), Rect(2, 2, 6, 6));
    auto halfBlue = Image::withColor(Color::blue().withAlpha(0.5), {1, 1});
    // Copy puts the half-transparent blue in place of the red, alpha included. The normal mode
    // below mixes them: half blue over opaque red gives about (128, 0, 127) and stays opaque.
    c.drawImage(*halfBlue, Rect(2, 2, 2, 2), GraphicsContext::BlendMode::Copy, 1);
    c.drawImage(*halfBlue, Rect(6, 6, 2, 2));
    c.setAlpha(0.5);
    // The tint replaces the picture's black, and the context's alpha of 0.5 brings the result to
    // 128. That alpha is set last because it would fade the earlier drawings as well.
    c.drawImageTinted(*Image::withColor(Color::black(), {1, 1}), Rect(0, 8, 2, 2), Color::green());
    auto image = c.makeImage();
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 5, 5), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 1, 1), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 8, 8), kClear, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 3, 3), {0, 0, 255, 128}, 1)) << "copy replaces";
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 7, 7), {128, 0, 127, 255}, 1)) << "normal lays over";
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 4, 7), kRed, 0)) << "copy stays inside its rectangle";
    EXPECT_TRUE(pixelNear(rgbaAt(*image, 1, 9), {0, 255, 0, 128}, 1)) << "tinted at the context's alpha";
}

// Drawing a picture at another size again reuses its resampled pixels; those must follow
// writes to the picture and match what the filter gave the first time.
TEST(Drawing, ImagesDrawnAgainAtOneSizeFollowTheirPixels)
{
    // 4 x 4 pixels at scale 2: the left half red, the right half blue, drawn 4 x 4 points
    // into a context at scale 1 (reduced) and 8 x 8 (enlarged).
    auto picture = std::make_shared<Image>(4, 4, 2.0);
    auto paint = [&](uint32_t left, uint32_t right) {
        // Each word holds alpha, red, green and blue from the highest byte down, so 0xffff0000 is
        // opaque red.
        auto* px = reinterpret_cast<uint32_t*>(picture->data());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                px[y * 4 + x] = x < 2 ? left : right;
    };
    paint(0xffff0000, 0xff0000ff);
    auto draw = [&](Rect r) {
        GraphicsContext c({10, 10});
        c.drawImage(*picture, r);
        return c.makeImage();
    };
    for (Rect r : {Rect(1, 1, 2, 2), Rect(1, 1, 8, 8)}) {
        const auto first = draw(r);
        for (int i = 0; i < 3; ++i) {
            // The tolerance is 0, so a repeated drawing must equal the first exactly, whether
            // filtered again or reused.
            const auto again = draw(r);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    ASSERT_TRUE(pixelNear(rgbaAt(*again, x, y), rgbaAt(*first, x, y), 0)) << x << "," << y;
        }
        EXPECT_TRUE(pixelNear(rgbaAt(*first, 1, int(r.midY())), kRed, 0));
        EXPECT_TRUE(pixelNear(rgbaAt(*first, int(r.maxX()) - 1, int(r.midY())), kBlue, 0));
    }
    paint(0xff00ff00, 0xff00ff00);
    // This size was already drawn in red and blue above, so stale resampled pixels would show
    // here.
    const auto green = draw(Rect(1, 1, 2, 2));
    EXPECT_TRUE(pixelNear(rgbaAt(*green, 1, 1), kGreen, 0)) << "the written pixels, not the kept ones";
    EXPECT_TRUE(pixelNear(rgbaAt(*green, 2, 2), kGreen, 0));
    // A copy shares the kept pixels until one of them is written.
    Image copy = *picture;
    paint(0xffffffff, 0xffffffff);
    GraphicsContext c({10, 10});
    c.drawImage(copy, Rect(1, 1, 2, 2));
    EXPECT_TRUE(pixelNear(rgbaAt(*c.makeImage(), 1, 1), kGreen, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*draw(Rect(1, 1, 2, 2)), 1, 1), kWhite, 0));
}

TEST(Image, OneColourCropScaleAndPixels)
{
    auto dot = Image::withColor(Color::red(), {0.1, 0.1});
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->pixelWidth(), 1);
    EXPECT_EQ(dot->scale(), 1.0);
    EXPECT_EQ(Image::withColor(Color::red(), {0, 3}), nullptr);
    auto wide = Image::withColor(Color::rgb255(10, 20, 30, 0.5), {4, 2});
    EXPECT_TRUE(pixelNear(rgbaAt(*wide, 3, 1), {10, 20, 30, 128}, 1));
    // Valid columns are 0 to 3; a position outside gives the clear colour.
    EXPECT_EQ(wide->pixelAt(4, 0), Color::clear());
    EXPECT_EQ(wide->pixelAt(-1, 0), Color::clear());

    // 2 x 2 quadrants: red green / blue white.
    const std::vector<uint8_t> quad = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto q = Image::fromRGBA(quad.data(), 2, 2, 8, 2.0);
    auto big = q->scaledTo({8, 8}, 1);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pixelWidth(), 8);
    EXPECT_TRUE(pixelNear(rgbaAt(*big, 0, 0), kRed, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*big, 7, 0), kGreen, 0));
    EXPECT_TRUE(pixelNear(rgbaAt(*big, 7, 7), kWhite, 0));
    EXPECT_EQ(q->scaledTo({0, 8}), nullptr);

    // The rectangle counts pixels and is cut to what lies inside: of 5 x 5 from (1, 0), one column
    // and two rows remain. Its (0, 1) is the source's (1, 1), white. The result has scale 1
    // although q has 2.
    auto part = q->cropped(Rect(1, 0, 5, 5));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 1);
    EXPECT_EQ(part->pixelHeight(), 2);
    EXPECT_EQ(part->scale(), 1.0);
    EXPECT_TRUE(pixelNear(rgbaAt(*part, 0, 1), kWhite, 0));
    EXPECT_EQ(q->cropped(Rect(2, 0, 1, 1)), nullptr);
    // This one ends at -3, before the image, and the one above starts right at its width of 2, so
    // neither overlaps it.
    EXPECT_EQ(q->cropped(Rect(-5, -5, 2, 2)), nullptr);

    // The mode goes on the returned image only: q keeps its own, and the pixels keep their
    // colours.
    auto templ = q->withRenderingMode(Image::RenderingMode::AlwaysTemplate);
    EXPECT_EQ(templ->renderingMode(), Image::RenderingMode::AlwaysTemplate);
    EXPECT_EQ(q->renderingMode(), Image::RenderingMode::Automatic);
    EXPECT_TRUE(pixelNear(rgbaAt(*templ, 1, 0), kGreen, 0));
}
