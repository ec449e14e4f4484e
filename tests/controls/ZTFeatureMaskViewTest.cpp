/*
 * Checks a guide layer that dims a view, leaves holes and pictures next to the controls it
 * explains, and closes on a tap. A guide with a key stores a value when it closes and is not shown
 * again, while one without a key can come back each time. Showing a guide first removes any other
 * on the same masked view. The insets are applied to a rectangle when it is added, so the order of
 * calls matters. Placement is checked by frames, and the dimming by reading the alpha of single
 * pixels.
 */
#include "controls/AppWindowFixture.h"

#include "controls/ZTFeatureMaskView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"

#include <cmath>

using ui::Rect;

namespace {

class ZTFeatureMaskViewTest : public fenwa::test::AppWindowFixture {
protected:
    // Without a key nothing is remembered. The guide covers the whole window but is not on it
    // until it is shown.
    std::shared_ptr<ZTFeatureMaskView> guide(std::optional<std::string> key = std::nullopt)
    {
        auto g = std::make_shared<ZTFeatureMaskView>(std::move(key));
        g->setMaskedView(window);
        return g;
    }
    // The guide's drawing at one pixel per point.
    static std::shared_ptr<ui::Image> drawn(ZTFeatureMaskView& g)
    {
        // At scale 1 a pixel's index is also its position in points, so the tests can look up
        // pixels by the coordinates of the holes.
        ui::GraphicsContext context(g.bounds().size, 1.0);
        g.drawRect(context, g.bounds());
        return context.makeImage();
    }
    static double alphaAt(const ui::Image& image, int x, int y) { return image.pixelAt(x, y).a; }
    // Counts direct subviews only, which is where guides are added.
    size_t guidesOn(const ui::View& view)
    {
        size_t n = 0;
        for (auto& s : view.subviews())
            n += dynamic_cast<ZTFeatureMaskView*>(s.get()) != nullptr;
        return n;
    }
};

TEST_F(ZTFeatureMaskViewTest, WithoutAKeyItShowsEveryTimeAndClosingStoresNothing)
{
    auto g = guide();
    int closed = 0;
    g->setFeatureDidClosed([&] { ++closed; });
    g->show();
    ASSERT_EQ(g->superview(), window.get());
    EXPECT_EQ(window->subviews().back(), g);
    EXPECT_EQ(g->frame(), Rect(0, 0, 375, 667));

    // A point with neither hole nor button: with no close button set, a tap on the guide closes it
    // wherever it lands.
    EXPECT_TRUE(uitest::tapAt({ 300, 600 }));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(g->superview(), nullptr);
    EXPECT_EQ(foundation::UserDefaults::standard().dictionaryRepresentation(), nlohmann::json::object());

    // The same guide can be shown again after closing, since nothing was stored to prevent it.
    g->show();
    EXPECT_EQ(g->superview(), window.get());
}

TEST_F(ZTFeatureMaskViewTest, AKeyIsStoredBeforeTheClosedBlockRunsAndThenKeepsTheGuideAway)
{
    auto g = guide("guide.contacts");
    // Read inside the closed block, so it shows what was stored at that moment; a check after
    // closing could not tell which came first.
    std::optional<std::string> storedWhenClosed;
    g->setFeatureDidClosed([&] { storedWhenClosed = foundation::UserDefaults::standard().string("guide.contacts"); });
    ASSERT_TRUE(g->canShow());
    g->show();
    g->clickMaskView();
    EXPECT_EQ(storedWhenClosed, "showing");
    // Written through to the file at once.
    foundation::UserDefaults::standard().reload();
    // The value is read back from the file after the reload, so one that was held only in memory
    // would be missing here.
    EXPECT_EQ(foundation::UserDefaults::standard().string("guide.contacts"), "showing");

    g->show();
    EXPECT_EQ(g->superview(), nullptr);
}

TEST_F(ZTFeatureMaskViewTest, AKeyWithAnyValueShowsNothingAndLeavesAnotherGuideInPlace)
{
    auto first = guide();
    first->show();
    // The value is 0 on purpose: what counts is that the key exists, not whether its value is true
    // or is the text the guide itself writes.
    foundation::UserDefaults::standard().setInteger("guide.once", 0);
    auto second = guide("guide.once");
    EXPECT_FALSE(second->canShow());
    // The key is tested before other guides are removed. In the other order the first guide would
    // go and nothing would take its place.
    second->show();
    EXPECT_EQ(first->superview(), window.get());
    EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(ZTFeatureMaskViewTest, ASecondGuideReplacesTheFirstWithoutItsClosedBlock)
{
    auto first = guide();
    bool firstClosed = false;
    first->setFeatureDidClosed([&] { firstClosed = true; });
    first->show();
    auto second = guide();
    second->show();
    EXPECT_EQ(first->superview(), nullptr);
    // Being replaced is not the same as being closed by the user, so the block does not run.
    EXPECT_FALSE(firstClosed);
    EXPECT_EQ(guidesOn(*window), 1u);

    ZTFeatureMaskView::clearAllInMaskedView(*window);
    EXPECT_EQ(guidesOn(*window), 0u);
}

TEST_F(ZTFeatureMaskViewTest, EdgeInsetsPlaceTheLayerAndMoveWhatIsAddedAfterThem)
{
    auto masked = std::make_shared<ui::View>(Rect(0, 0, 375, 667));
    window->addSubview(masked);
    auto g = std::make_shared<ZTFeatureMaskView>();
    g->setMaskedView(masked);
    g->addTransparencyRect(Rect(100, 100, 50, 50)); // before the insets: not moved
    // The order is top, left, bottom, right. The layer starts at (20, 10) and measures 375 - 20 -
    // 40 = 315 by 667 - 10 - 30 = 627.
    g->setEdgesInMaskedView({ 10, 20, 30, 40 });
    // Given in the masked view's coordinates and moved into the layer's: 100 - 20 = 80 and 100 -
    // 10 = 90. The size stays.
    g->addTransparencyRect(Rect(100, 100, 50, 50), 6);
    g->show();
    EXPECT_EQ(g->frame(), Rect(20, 10, 315, 627));
    ASSERT_EQ(g->transparencies().size(), 2u);
    EXPECT_EQ(g->transparencies()[0]->rect(), Rect(100, 100, 50, 50));
    EXPECT_EQ(g->transparencies()[1]->rect(), Rect(80, 90, 50, 50));
    EXPECT_EQ(g->transparencies()[1]->radius(), 6);
    // A later change of the insets moves nothing already added.
    g->setEdgeInsetsInMaskedView({});
    EXPECT_EQ(g->transparencies()[1]->rect(), Rect(80, 90, 50, 50));
}

TEST_F(ZTFeatureMaskViewTest, HolesAndPicturesArePlacedByTheirReferenceView)
{
    // A reference view inside a moved container: its frame at (10, 20) is (40, 80) in the
    // window.
    auto container = std::make_shared<ui::View>(Rect(30, 60, 300, 300));
    auto reference = std::make_shared<ui::View>(Rect(10, 20, 100, 50));
    container->addSubview(reference);
    window->addSubview(container);
    auto g = guide();
    // The position has to go through both parents: 30 + 10 = 40 and 60 + 20 = 80.
    g->addTransparencyInReferenceView(*reference);
    g->addTransparencyInReferenceView(*reference, 8.0);
    // Widening by 5 moves every side out: the origin goes from (40, 80) to (35, 75), and the size
    // grows by 10 each way.
    g->addTransparencyInReferenceViewWider(*reference, 5);
    g->addTransparencyInReferenceViewWider(*reference, 5, 3);
    // The rectangle is relative to the reference view, so (10, 10) becomes (50, 90), and its own
    // size replaces the view's.
    g->addTransparencyInReferenceView(*reference, Rect(10, 10, 20, 20));
    g->addTransparencyInReferenceView(*reference, 2, Rect(10, 10, 20, 20));
    const std::vector<std::pair<Rect, double>> holes = {
        { Rect(40, 80, 100, 50), 0 },
        { Rect(40, 80, 100, 50), 8 },
        { Rect(35, 75, 110, 60), 0 },
        { Rect(35, 75, 110, 60), 3 },
        { Rect(50, 90, 20, 20), 0 },
        { Rect(50, 90, 20, 20), 2 },
    };
    ASSERT_EQ(g->transparencies().size(), holes.size());
    for (size_t i = 0; i < holes.size(); ++i) {
        EXPECT_EQ(g->transparencies()[i]->rect(), holes[i].first) << i;
        EXPECT_EQ(g->transparencies()[i]->radius(), holes[i].second) << i;
    }

    auto picture = ui::Image::withColor(ui::Color::red(), { 20, 10 });
    // With a size of 20 by 10 the centre is at 40 + (100 - 20) / 2 = 80 and 80 + (50 - 10) / 2 =
    // 100.
    g->addImage(picture, *reference);
    // Outside, the picture's own size counts on the left and top: 40 - 3 - 20 = 17 and 80 - 4 - 10
    // = 66. On the right and bottom only the spacing is added: 40 + 100 + 3 = 143 and 80 + 50 + 4
    // = 134.
    g->addImageReferenceViewWithOuterSpacingLeftSpacingTop(picture, *reference, 3, 4);
    g->addImageReferenceViewWithOuterSpacingLeftSpacingBottom(picture, *reference, 3, 4);
    g->addImageReferenceViewWithOuterSpacingRightSpacingTop(picture, *reference, 3, 4);
    g->addImageReferenceViewWithOuterSpacingRightSpacingBottom(picture, *reference, 3, 4);
    // Inside, the spacing is added to the view's corner: 40 + 3 = 43 and 80 + 4 = 84.
    g->addImageReferenceViewWithInnerSpacingLeftSpacingTop(picture, *reference, 3, 4);
    // Here the given rectangle sets the size too, and not the picture's 20 by 10.
    g->addImage(picture, Rect(1, 2, 57, 50));
    const std::vector<Rect> frames = {
        Rect(80, 100, 20, 10), // centred
        Rect(17, 66, 20, 10), // outside the top-left corner
        Rect(17, 134, 20, 10), // outside the bottom-left corner
        Rect(143, 66, 20, 10), // outside the top-right corner
        Rect(143, 134, 20, 10), // outside the bottom-right corner
        Rect(43, 84, 20, 10), // inside the top-left corner
        Rect(1, 2, 57, 50),
    };
    auto images = uitest::findAllByClass<ui::ImageView>(g.get(), true);
    ASSERT_EQ(images.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(images[i]->frame(), frames[i]) << i;
        EXPECT_EQ(images[i]->image(), picture);
    }
}

TEST_F(ZTFeatureMaskViewTest, TheDimmingLeavesSharpOrRoundHolesAndDimsTheOverlapOfTwo)
{
    auto g = guide();
    g->setMaskColor(ui::Color::rgba(0, 0, 0, 0.2)); // its own alpha does not count
    g->addTransparencyRect(Rect(20, 20, 40, 40)); // sharp
    g->addTransparencyRect(Rect(100, 20, 60, 60), 20); // round
    g->addTransparencyRect(Rect(200, 20, 40, 40));
    g->addTransparencyRect(Rect(220, 40, 40, 40)); // overlaps the previous one
    g->show();
    auto image = drawn(*g);
    // The dimming is compared with a small tolerance for rounding, while a hole has to be exactly
    // 0, with no trace of colour left.
    auto dimmed = [&](int x, int y) { return std::abs(alphaAt(*image, x, y) - 0.7) < 0.01; };
    auto clear = [&](int x, int y) { return alphaAt(*image, x, y) == 0; };
    EXPECT_TRUE(dimmed(5, 5));
    EXPECT_TRUE(dimmed(370, 660));
    EXPECT_TRUE(clear(20, 20)); // the very corner of the sharp hole
    // The hole runs from 20 up to 60, so 59 is its last pixel and 60 the first dimmed one.
    EXPECT_TRUE(clear(59, 59));
    EXPECT_TRUE(dimmed(60, 60));
    EXPECT_TRUE(clear(130, 50));
    // The corner's circle has its centre at (120, 40) and a radius of 20. This pixel is 18 away in
    // both directions, about 25, and so lies outside it.
    EXPECT_TRUE(dimmed(102, 22)); // cut off by the rounded corner
    EXPECT_TRUE(clear(205, 25));
    EXPECT_TRUE(clear(255, 75));
    // The two holes share x 220 to 240 and y 40 to 60. The pixels checked before this one each lie
    // in one hole alone.
    EXPECT_TRUE(dimmed(230, 50)); // painted again where the two overlap
}

TEST_F(ZTFeatureMaskViewTest, AfterACloseButtonOnlyTheButtonClosesTheGuide)
{
    auto g = guide();
    int closed = 0;
    g->setFeatureDidClosed([&] { ++closed; });
    // Set before the button is added, so the button's x of 300 becomes 290 in the layer.
    g->setEdgesInMaskedView({ 0, 10, 0, 0 });
    g->addCloseButtonWithImage(ui::Image::withColor(ui::Color::whiteColor(), { 30, 30 }), Rect(300, 40, 30, 30));
    g->show();
    auto button = uitest::findByClass<ui::Button>(g.get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), Rect(290, 40, 29, 30));

    // The guide still takes this tap, so nothing behind it reacts, but it no longer closes.
    EXPECT_TRUE(uitest::tapAt({ 100, 500 }));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(g->superview(), window.get());
    EXPECT_TRUE(uitest::tap(*button));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(g->superview(), nullptr);
}

TEST(ZTCreateRoundedRectPath, StartsAtTheTopEdgeAndWithoutRadiusIsTheRectangle)
{
    auto round = ZTCreateRoundedRectPath(Rect(10, 20, 100, 50), 10);
    ASSERT_FALSE(round.elements().empty());
    // The path starts where the top-left arc ends: x 10 + 10 = 20 on the top edge at y 20.
    EXPECT_EQ(round.elements().front().points[0], (ui::Point { 20, 20 }));
    EXPECT_EQ(round.elements().back().type, ui::BezierPath::Element::Type::Close);
    EXPECT_TRUE(round.contains({ 60, 45 }));
    // This point is 9 away in both directions from the arc's centre at (20, 30), about 12.7, and
    // so beyond the radius of 10.
    EXPECT_FALSE(round.contains({ 11, 21 }));
    auto sharp = ZTCreateRoundedRectPath(Rect(10, 20, 100, 50), 0);
    // Half a point inside two opposite corners, which run from (10, 20) to (110, 70); any rounding
    // would cut these points off.
    EXPECT_TRUE(sharp.contains({ 10.5, 20.5 }));
    EXPECT_TRUE(sharp.contains({ 109.5, 69.5 }));
    EXPECT_EQ(sharp.bounds(), Rect(10, 20, 100, 50));
}

} // namespace
