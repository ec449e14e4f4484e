// The view, control, secure-request and image additions.
#include "support/UiFixture.h"

#include "components/ControlCategory.h"
#include "components/ImageExtension.h"
#include "components/ImageHelpers.h"
#include "components/QNLogWrapper.h"
#include "components/StringHelpers.h"
#include "components/URLRequestSSL.h"
#include "components/ViewHelpers.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BoxBlur.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace ui;

namespace {

class UtilsCategoriesTest : public fenwa::test::UiFixture { };

// Black on the left half, white on the right: a hard edge that any blur softens.
std::shared_ptr<Image> edge(int width, int height, double scale = 1.0)
{
    // Width and height are given in pixels, but the context takes points, hence the division. At
    // scale 2, 120 by 40 pixels become 60 by 20 points, and the bitmap still has 120 by 40 pixels.
    GraphicsContext context({ width / scale, height / scale }, scale);
    context.setFillColor(Color::black());
    context.fillRect(Rect(0, 0, width / scale / 2, height / scale));
    context.setFillColor(Color::whiteColor());
    context.fillRect(Rect(width / scale / 2, 0, width / scale / 2, height / scale));
    return context.makeImage();
}

// The sizes are compared first because the byte count for memcmp comes from the first image alone.
// Whole rows are compared, stride included, and the cast keeps the product from being computed in
// int.
bool samePixels(const Image& a, const Image& b)
{
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight()
        && std::memcmp(a.data(), b.data(), size_t(a.stride()) * a.pixelHeight()) == 0;
}

} // namespace

TEST_F(UtilsCategoriesTest, FrameSetters)
{
    View view(Rect(10, 20, 30, 40));
    // Setting an edge moves the view and keeps its size: x becomes 100 - 30 = 70. The bottom edge
    // below works the same way, with y = 100 - 40 = 60. Each step starts from the frame that the
    // one before it left.
    ViewConvenience::setFrameRight(view, 100);
    EXPECT_EQ(view.frame(), Rect(70, 20, 30, 40));
    EXPECT_EQ(ViewConvenience::frameRight(view), 100);
    ViewConvenience::setFrameBottom(view, 100);
    EXPECT_EQ(view.frame(), Rect(70, 60, 30, 40));
    // Width and height, in contrast, grow or shrink the view from a fixed origin.
    ViewConvenience::setFrameWidth(view, 50);
    ViewConvenience::setHeight(view, 10);
    EXPECT_EQ(view.frame(), Rect(70, 60, 50, 10));
    ViewConvenience::setOrigin(view, { 1, 2 });
    ViewConvenience::setFrameSize(view, { 3, 4 });
    EXPECT_EQ(view.frame(), Rect(1, 2, 3, 4));
    EXPECT_EQ(ViewHelpers::width(view), 3); // one implementation for both families

    View tall(Rect(0, 0, 20, 30));
    ViewHelpers::setBottom(tall, 100);
    EXPECT_EQ(tall.frame(), Rect(0, 70, 20, 30));
    // The middle is set by moving the origin half a width back: 50 - 10 = 40.
    ViewHelpers::setMiddleX(tall, 50);
    EXPECT_EQ(tall.frame(), Rect(40, 70, 20, 30));
    // The tail is the right edge: 200 - 20 = 180.
    ViewHelpers::setTail(tall, 200);
    EXPECT_EQ(tall.frame().x(), 180);
    ViewHelpers::setMiddleY(tall, 15);
    EXPECT_EQ(tall.frame().y(), 0);
    // Only one axis of the centre moves at a time; the y of 15 set just before is still there. The
    // next call then gives y = 100 - 15 = 85.
    ViewHelpers::setCenterX(tall, 10);
    EXPECT_EQ(tall.center(), (Point { 10, 15 }));
    ViewHelpers::setCenterY(tall, 100);
    EXPECT_EQ(tall.frame(), Rect(0, 85, 20, 30));
}

// The result is 3 without a second view, 1 when the second lies inside the first or equals it, 2
// when they do not overlap, and 0 for the remaining overlaps. The order of the arguments matters:
// the small view inside the large one gives 1, the same pair swapped gives 0.
TEST_F(UtilsCategoriesTest, PositionOfTwoFrames)
{
    View a(Rect(0, 0, 100, 100));
    // The last view begins at x = 100, exactly where the first one ends. A shared edge has no
    // area, so it counts as apart.
    View same(Rect(0, 0, 100, 100)), inside(Rect(10, 10, 20, 20)), across(Rect(90, 90, 20, 20)),
        apart(Rect(200, 0, 10, 10)), touching(Rect(100, 0, 10, 10));
    EXPECT_EQ(ViewHelpers::determineThePositionShipWithOtherView(a, nullptr), 3);
    EXPECT_EQ(ViewHelpers::determineThePositionShip(a, &same), 1);
    EXPECT_EQ(ViewHelpers::determineThePositionShip(a, &inside), 1);
    EXPECT_EQ(ViewHelpers::determineThePositionShip(inside, &a), 0);
    EXPECT_EQ(ViewHelpers::determineThePositionShip(a, &across), 0);
    EXPECT_EQ(ViewHelpers::determineThePositionShip(a, &apart), 2);
    EXPECT_EQ(ViewHelpers::determineThePositionShip(a, &touching), 2);
}

TEST_F(UtilsCategoriesTest, SubviewOperations)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto label = std::make_shared<Label>();
    view->addSubview(label);
    EXPECT_FALSE(ViewConvenience::containsSubViewOfClassType<View>(*view)); // exactly the class
    EXPECT_TRUE(ViewConvenience::containsSubViewOfClassType<Label>(*view));
    EXPECT_TRUE(ViewConvenience::containsSubView(*view, label.get()));
    // A view is not counted among its own subviews.
    EXPECT_FALSE(ViewConvenience::containsSubView(*view, view.get()));

    // The helper adds the line to the view itself and returns it, so the caller has nothing left
    // to attach.
    auto line
        = ViewConvenience::drawLineWithRect(*view, Rect(0, 99, 100, 1), Color::gray(), Autoresizing::FlexibleWidth);
    EXPECT_EQ(line->superview(), view.get());
    EXPECT_EQ(line->frame(), Rect(0, 99, 100, 1));
    EXPECT_EQ(line->backgroundColor(), Color::gray());
    EXPECT_EQ(line->autoresizingMask(), Autoresizing::FlexibleWidth);
    // The line is a plain View, so the exact-class search that failed above now succeeds.
    EXPECT_TRUE(ViewConvenience::containsSubViewOfClassType<View>(*view));

    // Both directions of the link are cut: the parent's list is empty and the label no longer
    // points to a parent. The label itself lives on through the test's own pointer.
    ViewConvenience::removeAllSubViews(*view);
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(label->superview(), nullptr);
}

TEST_F(UtilsCategoriesTest, ControlValueLivesWithTheControl)
{
    auto button = std::make_shared<Button>();
    EXPECT_FALSE(ControlCategory::OrderTags(*button).has_value());
    // Stored as a std::string on purpose: a bare literal would be held as a const char*, and the
    // any_cast below would throw.
    ControlCategory::setOrderTags(*button, std::string("YES"));
    EXPECT_EQ(std::any_cast<std::string>(ControlCategory::OrderTags(*button)), "YES");
    auto other = std::make_shared<Button>();
    EXPECT_FALSE(ControlCategory::OrderTags(*other).has_value());
    // An empty value clears the entry, so the control reads as if nothing had been set.
    ControlCategory::setOrderTags(*button, {});
    EXPECT_FALSE(ControlCategory::OrderTags(*button).has_value());

    // Sets a value again just before the control is destroyed, so that one left behind could turn
    // up in the loop below.
    ControlCategory::setOrderTags(*button, std::string("YES"));
    button.reset();
    for (int i = 0; i < 8; ++i) { // a new control, perhaps at the old address, starts empty
        auto fresh = std::make_shared<Button>();
        EXPECT_FALSE(ControlCategory::OrderTags(*fresh).has_value());
    }
}

TEST_F(UtilsCategoriesTest, SecureRequestsNeverAllowAnyCertificate)
{
    EXPECT_FALSE(URLRequestSSL::allowsAnyHTTPSCertificateForHost("wb.example.org"));
    // The request to allow is accepted without effect: the answer for the same host stays false.
    URLRequestSSL::setAllowsAnyHTTPSCertificate(true, "wb.example.org");
    EXPECT_FALSE(URLRequestSSL::allowsAnyHTTPSCertificateForHost("wb.example.org"));
}

TEST_F(UtilsCategoriesTest, BlurBoxSizes)
{
    struct Case {
        double level;
        // The accepted rows fit one calculation: the level times 100, cut to a whole number,
        // lowered to an even one, less 1. So 0.25 gives 25, 24 and then 23, and 1 gives 100 and
        // then 99. The result is odd, which gives the box a middle pixel. Levels out of range use
        // 49, the size for 0.5.
        int box;
    } levels[] = {
        { 0.5, 49 },
        { 0.25, 23 },
        { 0.11, 9 },
        { 1, 99 },
        { 2, 199 },
        { 5, 49 }, // above 2
        { 0.1, 49 }, // below the single-precision 0.1
        { double(0.1f), 9 },
        { 0.05, 49 },
        { -1, 49 },
        { std::numeric_limits<double>::quiet_NaN(), 49 },
    };
    for (const auto& c : levels)
        EXPECT_EQ(ImageExtension::blurryBoxSize(c.level), c.box) << c.level;

    // This family accepts 0 to 1 and fits a factor of 40: 0.26 gives 10.4, cut to 10, plus 1 to
    // make it odd, which is 11. Values outside the range use 21, the size for 0.5. NaN needs a row
    // of its own, as it compares false with both limits and could slip past a simple range check.
    struct Number {
        double level;
        int box;
    } numbers[] = { { 1.5, 21 }, { 0.5, 21 }, { 0, 1 }, { -0.5, 21 }, { 1, 41 }, { 0.26, 11 },
        { std::numeric_limits<double>::quiet_NaN(), 21 } };
    for (const auto& c : numbers)
        EXPECT_EQ(ImageHelpers::blurBoxSize(c.level), c.box) << c.level;

    Screen::main().configure(Screen::phoneSize, 2);
    EXPECT_EQ(ImageExtension::tintedBoxSize(1), 13); // floor(12.47 + 0.5) = 12, made odd
    // The radius stays 1, yet the box grows from 13 to 19 because it depends on the screen's
    // scale.
    Screen::main().configure(Screen::phoneSize, 3);
    EXPECT_EQ(ImageExtension::tintedBoxSize(1), 19);
}

TEST_F(UtilsCategoriesTest, BlurryImageIsThreeBoxPasses)
{
    auto source = edge(120, 40);
    std::shared_ptr<Image> blurred;
    {
        // Capturing starts before the blur, and the flush comes before the search, so the line
        // with the box size cannot be missed.
        fenwa::test::LogCapture log;
        blurred = ImageExtension::blurryImage(source, 0.25);
        QNLogWrapper::flush();
        EXPECT_TRUE(log.contains("boxSize:23"));
    }
    ASSERT_TRUE(blurred);
    // The expected image is made directly with the size the table gives for 0.25, in three passes.
    // The byte comparison would fail on a different size or number of passes.
    auto expected = BoxBlur::blurred(*source, 23, 23, 3);
    ASSERT_TRUE(expected);
    EXPECT_TRUE(samePixels(*blurred, *expected));
    // Guards against a blur that returns its input unchanged.
    EXPECT_FALSE(samePixels(*blurred, *source));

    // The copy is made of the source's pixels, at scale 1.
    auto retina = ImageExtension::blurryImage(edge(120, 40, 2.0), 0.5);
    ASSERT_TRUE(retina);
    // The source is 60 points wide at scale 2. The result keeps its 120 pixels but drops the
    // scale, so it measures 120 points.
    EXPECT_EQ(retina->pixelWidth(), 120);
    EXPECT_EQ(retina->scale(), 1.0);

    // There is no image to blur here, so the result is the opaque colour at the size asked for.
    auto tinted = ImageExtension::applyBlurWithRadius(1, Color::blue(), 1.8, nullptr, { 30, 20 });
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->size(), (Size { 30, 20 }));
    EXPECT_EQ(tinted->pixelAt(15, 10), Color::blue());
    EXPECT_EQ(ImageExtension::imageWithColor(Color::red(), { 4, 2 })->pixelAt(3, 1), Color::red());
}

TEST_F(UtilsCategoriesTest, BlurNumberIsOneOpaquePass)
{
    auto source = edge(60, 20);
    auto blurred = ImageHelpers::blurWithBlurNumber(source, 0.5);
    ASSERT_TRUE(blurred);
    // Level 0.5 gives a box of 21 in this family, and a single pass instead of three.
    auto expected = BoxBlur::blurred(*source, 21, 21, 1);
    // Column 30 is the first white one beside the edge. Its box reaches into the black half, so
    // the blur has to change it; a pixel far from the edge could match by chance.
    EXPECT_EQ(blurred->pixelAt(30, 10), expected->pixelAt(30, 10));
    EXPECT_NE(blurred->pixelAt(30, 10), source->pixelAt(30, 10));

    // Level 0 gives a box of 1, which averages each pixel only with itself, so the change in alpha
    // does not come from the blur.
    auto clear = ImageHelpers::blurImage(ImageHelpers::createImageWithColor(Color::red().withAlpha(0), { 4, 4 }), 0);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->pixelAt(1, 1).a, 1.0); // no alpha: a clear image comes out opaque
}

TEST_F(UtilsCategoriesTest, PixelColours)
{
    auto image = edge(10, 10);
    EXPECT_EQ(ImageHelpers::getPlexColorWithPoint(image, { 1, 1 }), Color::black());
    // 9.5 still falls into the last column, number 9. The width itself, 10, is already outside and
    // gives no colour.
    EXPECT_EQ(ImageHelpers::getPlexColorWithPoint(image, { 9.5, 0 }), Color::whiteColor());
    EXPECT_FALSE(ImageHelpers::getPlexColorWithPoint(image, { 10, 5 }).has_value()); // right of the image
    EXPECT_FALSE(ImageHelpers::getPlexColorWithImage(image, { -1, 5 }).has_value());

    auto halfRed = ImageHelpers::createImageWithColor(Color::red().withAlpha(0.5), { 2, 2 });
    auto colour = ImageHelpers::getPlexColorWithPoint(halfRed, { 0, 0 });
    ASSERT_TRUE(colour.has_value());
    // Full red times an alpha of 0.5 is stored as 0.5; a colour with the alpha divided out again
    // would read 1. The tolerance allows for rounding in the stored pixel.
    EXPECT_NEAR(colour->r, 0.5, 0.01); // premultiplied, as stored
    EXPECT_NEAR(colour->a, 0.5, 0.01);

    auto tiny = ImageHelpers::getColorImageWithColor(Color::green());
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->pixelWidth(), 1);
}

TEST_F(UtilsCategoriesTest, ResizingCroppingAndRecompression)
{
    auto image = edge(400, 200);
    // The other side follows the ratio: 200 * 100 / 400 = 50. The call by height below gets the
    // same size from the other direction.
    auto byWidth = ImageHelpers::compressToTargetWidth(image, 100);
    ASSERT_TRUE(byWidth);
    EXPECT_EQ(byWidth->size(), (Size { 100, 50 }));
    EXPECT_EQ(ImageHelpers::compressImageToTargetHeight(image, 50)->size(), (Size { 100, 50 }));
    // With both sides given the ratio is not kept: a 2 to 1 image becomes square.
    EXPECT_EQ(ImageHelpers::comporessImage(image, { 30, 30 })->size(), (Size { 30, 30 }));

    // The cut runs from 190 to 210, across the edge at 200. Its first ten columns are black and
    // the next ten white, which shows that it starts at the right pixel.
    auto cut = ImageHelpers::cutImageToTargetRect(image, Rect(190, 0, 20, 10));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 20);
    EXPECT_EQ(cut->pixelAt(5, 5), Color::black());
    EXPECT_EQ(cut->pixelAt(15, 5), Color::whiteColor());
    // A rectangle wholly outside the image gives no image, not an empty one.
    EXPECT_FALSE(ImageHelpers::cutImage(image, Rect(500, 0, 10, 10)));

    // Room enough: the quality-1.0 JPEG as it is.
    auto pressed = ImageHelpers::pressImageWithMaxSize(image, 10'000'000);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->pixelWidth(), 400);
    EXPECT_EQ(pressed->pixelHeight(), 200);
    // A limit no quality meets still ends, with the last try.
    auto squeezed = ImageHelpers::pressImage(image, 10);
    ASSERT_TRUE(squeezed);
    // Only the quality is lowered to save bytes; the width in pixels stays as it was.
    EXPECT_EQ(squeezed->pixelWidth(), 400);
}

TEST_F(UtilsCategoriesTest, TextSizesAndPasteboard)
{
    const Font font = Font::systemFont(10); // the fixed measurer: 5 points a letter, lines 12 high
    EXPECT_EQ(StringHelpers::calculateSizeWithFont("abcd", font), (Size { 20, 12 }));
    // 3 * 4.5 = 13.5 and 1.2 * 9 = 10.8; both are raised to the next whole point, so a label of
    // this size does not cut off its text.
    EXPECT_EQ(StringHelpers::calculateSizeWithString("abc", Font::systemFont(9)), (Size { 14, 11 })); // rounded up
    // The width is that of the widest line, 10, and not the limit of 12.
    EXPECT_EQ(StringHelpers::calculateSizeWithFont("ab cd", font, { 12, 100 }), (Size { 10, 24 })); // two lines
    EXPECT_EQ(StringHelpers::calculateHeightWithMaxWidth("ab cd", 12, font), 24);
    EXPECT_EQ(StringHelpers::calculateWidthWithMaxHeight("ab cd", 12, font), 23); // 22.5 rounded up
    EXPECT_EQ(StringHelpers::calculateWidthWithString("", 12, font), 0);

    // The pasteboard is shared, so it is reset before its changes are counted.
    Pasteboard::general().reset();
    StringHelpers::paster("copied");
    EXPECT_EQ(Pasteboard::general().string(), "copied");
    StringHelpers::pasterString("again");
    EXPECT_EQ(Pasteboard::general().string(), "again");
    // Each of the two calls counts as exactly one change.
    EXPECT_EQ(Pasteboard::general().changeCount(), 2u);
}

TEST_F(UtilsCategoriesTest, SavingToTheAlbumTellsTheUser)
{
    auto& album = services::PhotoAlbum::shared();
    // The album is shared across tests. Earlier images or a planned failure would spoil the counts
    // below, so it is reset here and again at the end.
    album.reset();
    auto window = std::make_shared<Window>();
    window->setRootViewController(std::make_shared<ViewController>());
    window->makeKeyAndVisible();

    ImageHelpers::saveImage(ImageHelpers::createImageWithColor(Color::red(), { 4, 4 }));
    // Lets the pending work run before the album and the alert are read.
    uitest::pump();
    EXPECT_EQ(album.savedImages().size(), 1u);
    auto alert = uitest::findByClass<AlertView>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "保存成功");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitle(0), "确定");
    ASSERT_TRUE(uitest::tap(*uitest::findByText("确定")));
    // Gives the dismissal time to finish. The alert must be gone before the second save, where the
    // search by class has to find the new one.
    uitest::advance(1);
    EXPECT_FALSE(alert->isVisible());

    album.failNextSave("no access");
    ImageHelpers::saveImageWithImage(ImageHelpers::createImageWithColor(Color::red(), { 4, 4 }));
    uitest::pump();
    // Still the one image from the first save: the failed one adds nothing.
    EXPECT_EQ(album.savedImages().size(), 1u);
    auto failed = uitest::findByClass<AlertView>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message(), "保存失败");
    failed->dismiss(0, false);
    // Hides the window so that it does not remain the key window; the screenshot test starts by
    // expecting none.
    window->setHidden(true);
    album.reset();
}

TEST_F(UtilsCategoriesTest, ScreenshotOfTheKeyWindow)
{
    EXPECT_EQ(ImageHelpers::screensShots(), nullptr); // no window yet
    auto window = std::make_shared<Window>();
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->view()->setBackgroundColor(Color::green());
    // At scale 1 a pixel position equals a point position, so the image has the screen's size in
    // points and can be read at (100, 300) directly.
    auto shot = ImageHelpers::screensShots();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->scale(), 1.0);
    EXPECT_EQ(shot->size(), Screen::main().bounds().size);
    EXPECT_EQ(shot->pixelAt(100, 300), Color::green());
    window->setHidden(true);
}
