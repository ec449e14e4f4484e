/*
 * Draws views, text and whole screens into images and reads their pixels back, to check shadows,
 * rounded corners, clipping, bar tints and text sizes. Single views are rendered directly at a
 * chosen scale, while screen tests put a window up, pump the UI and then render everything shown.
 * The text tests compare what the measurer reports with the box of pixels really drawn. Sample
 * points are chosen well inside or outside a shape, so that smoothed edge pixels do not decide a
 * result.
 */
#include "support/UiFixture.h"

#include "platform/testing/Snapshot.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextDrawing.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fenwa::test::UiFixture;

class RenderTest : public UiFixture { };

// Allows for rounding in the colour channels but demands nearly full opacity, so a half-covered
// edge pixel does not pass as red.
bool isRed(const ui::Color& c)
{
    return c.r > 0.99 && c.g < 0.01 && c.b < 0.01 && c.a > 0.99;
}

TEST_F(RenderTest, AShadowPathDrawsItsShapeSharpBehindTheContent)
{
    // Twice as tall as the row, so the picture has room for what is drawn below it.
    auto holder = std::make_shared<ui::View>(ui::Rect(0, 0, 40, 40));
    auto row = std::make_shared<ui::View>(ui::Rect(0, 0, 40, 20));
    row->setBackgroundColor(ui::Color::whiteColor());
    row->layer().setShadowOpacity(1);
    row->layer().setShadowColor(ui::Color::red());
    row->layer().setShadowRadius(5); // the path's shadow is drawn sharp all the same
    // Moves the path from y 0-20 to y 1-21. The row covers everything down to 20, so just one line
    // of shadow, pixel row 20, shows beneath it.
    row->layer().setShadowOffset({ 0, 1 });
    // Narrower than the row, covering x 10 to 30, which tells a shadow cut from the path from one
    // cut from the row's own bounds.
    row->layer().setShadowPath(ui::BezierPath::rect(ui::Rect(10, 0, 20, 20)));
    holder->addSubview(row);
    auto image = ui::Renderer::renderView(*holder, 1);
    ASSERT_TRUE(image);
    EXPECT_TRUE(isRed(image->pixelAt(15, 20))) << "the line under the row";
    EXPECT_EQ(image->pixelAt(5, 20).a, 0.0) << "outside the path";
    EXPECT_EQ(image->pixelAt(15, 22).a, 0.0) << "no blur";
    // Green tells the two apart, as white has it in full and red has none.
    EXPECT_EQ(image->pixelAt(15, 10).g, 1.0) << "the content over the shadow";
}

TEST_F(RenderTest, RoundedRedViewIsRedInsideAndClearAtItsCorners)
{
    auto view = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 100));
    view->setBackgroundColor(ui::Color::red());
    view->layer().setCornerRadius(10);
    auto image = ui::Renderer::renderView(*view, 1);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 100);
    ASSERT_EQ(image->pixelHeight(), 100);
    // The middle, a point near each side, and the centre of the top left corner's arc at 10,10.
    for (auto [x, y] :
        std::vector<std::pair<int, int>> { { 50, 50 }, { 50, 1 }, { 1, 50 }, { 98, 50 }, { 50, 98 }, { 10, 10 } })
        EXPECT_TRUE(isRed(image->pixelAt(x, y))) << x << "," << y;
    // The pixel 1,1 is the closest call: its inner corner at 2,2 lies about 11.3 from the arc's
    // centre at 10,10, beyond the radius of 10, so no part of it is covered.
    for (auto [x, y] : std::vector<std::pair<int, int>> { { 0, 0 }, { 99, 0 }, { 0, 99 }, { 99, 99 }, { 1, 1 } })
        EXPECT_EQ(image->pixelAt(x, y).a, 0) << x << "," << y;
}

// A bar whose background and shadow pictures are cleared: with a tint of its own the plain
// tint shows, over the status bar too; without one the page shows through.
TEST_F(RenderTest, AClearedBarShowsItsTintOrThePage)
{
    // Its red channel is about 0.19 against the page's 1, so that channel alone is enough to tell
    // the bar from the page.
    const ui::Color barColour = ui::Color::rgb255(49, 49, 49);
    for (bool tinted : { true, false }) {
        auto page = std::make_shared<ui::ViewController>();
        page->view()->setBackgroundColor(ui::Color::red());
        auto nav = std::make_shared<ui::NavigationController>(page);
        ui::NavigationBar& bar = nav->navigationBar();
        if (tinted)
            bar.setBarTintColor(barColour);
        // Pictures of size 0 by 0 stand for "draw nothing" here, which differs from leaving the
        // bar's pictures unset.
        bar.setShadowImage(std::make_shared<ui::Image>(0, 0));
        bar.setBackgroundImage(std::make_shared<ui::Image>(0, 0));
        auto window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        uitest::pump();
        auto screen = ui::Renderer::renderScreen(1);
        ASSERT_TRUE(screen);
        for (int y : { 5, 40, 62 }) {
            const ui::Color c = screen->pixelAt(300, y);
            if (tinted)
                EXPECT_NEAR(c.r, 49.0 / 255, 0.01) << y;
            else
                EXPECT_TRUE(isRed(c)) << y;
        }
        // Below the bar the page is red in both passes, which shows that the page itself was
        // drawn.
        EXPECT_TRUE(isRed(screen->pixelAt(300, 100)));
        // Hidden before the next pass puts up its own window, so that this one cannot show in the
        // next screen picture.
        window->setHidden(true);
    }
}

// Rounded bounds clip what the view holds, on whole pixels (through a kept mask, drawn twice
// to use it again) as between them; the corners stay clear of the red subview.
TEST_F(RenderTest, RoundedBoundsClipTheSubviewsOnAndOffWholePixels)
{
    // The origin is in points and the scale in pixels per point. Their product decides whether the
    // edges fall on whole pixels.
    struct Case {
        double origin, scale;
    };
    // The first two cases start on a whole pixel. The others both start half a pixel in: 0.5 times
    // 1 and 0.25 times 2.
    for (Case c : { Case { 0, 1 }, Case { 0, 2 }, Case { 0.5, 1 }, Case { 0.25, 2 } }) {
        auto parent = std::make_shared<ui::View>(ui::Rect(0, 0, 42, 42));
        auto rounded = std::make_shared<ui::View>(ui::Rect(c.origin, c.origin, 40, 40));
        // Half the side of 40, so the clip is a full circle.
        rounded->layer().setCornerRadius(20);
        rounded->layer().setMasksToBounds(true);
        // Reaches 5 points past the rounded view on every side, so without clipping the corners
        // would be red.
        auto fill = std::make_shared<ui::View>(ui::Rect(-5, -5, 50, 50));
        fill->setBackgroundColor(ui::Color::red());
        rounded->addSubview(fill);
        parent->addSubview(rounded);
        const auto first = ui::Renderer::renderView(*parent, c.scale);
        const auto again = ui::Renderer::renderView(*parent, c.scale);
        ASSERT_TRUE(first && again);
        // Compared byte for byte: a mask used a second time must give exactly the picture that
        // making it gave.
        ASSERT_EQ(first->rgbaBytes(), again->rgbaBytes()) << c.origin << " at " << c.scale;
        // Takes points in the parent and cuts down to the pixel holding them: with origin 0.25 and
        // scale 2, x 20 becomes 20.25 and then pixel 40.
        auto at = [&](double x, double y) { return first->pixelAt(int(x * c.scale), int(y * c.scale)); };
        for (auto [x, y] : std::vector<std::pair<double, double>> { { 20, 20 }, { 20, 2 }, { 2, 20 }, { 38, 20 } })
            EXPECT_TRUE(isRed(at(x + c.origin, y + c.origin))) << x << "," << y << " at " << c.scale;
        for (auto [x, y] : std::vector<std::pair<double, double>> { { 1, 1 }, { 39, 1 }, { 1, 39 }, { 39, 39 } })
            EXPECT_EQ(at(x + c.origin, y + c.origin).a, 0) << x << "," << y << " at " << c.scale;
    }
}

// A secure field's dots are set narrow, not as the CJK face's full-width bullets.
TEST_F(RenderTest, SecureDotsStandCloseTogether)
{
    ui::PangoTextMeasurer measurer;
    ui::Font font = ui::Font::systemFont(17);
    double dots = measurer.width("\u2022\u2022\u2022\u2022", font);
    EXPECT_GT(dots, 0);
    // At 17 points the limit is 47.6 for four dots, while four full-width bullets would take about
    // 68.
    EXPECT_LT(dots, 4 * 0.7 * font.pointSize());
    // Amid other text too.
    EXPECT_NEAR(measurer.width("ab\u2022\u2022cd", font),
        measurer.width("ab", font) + dots / 2 + measurer.width("cd", font), 1);
}

// The box of the pixels drawn darker than half, in points.
struct Ink {
    // Starts inside out, so the first pixel found sets all four edges. A picture without ink keeps
    // these values and gives a negative width and height, which fails any size check.
    double minX = 1e9, minY = 1e9, maxX = -1, maxY = -1;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

// Looks at opacity and not at colour, so it suits pictures drawn on a clear background. The limits
// fromX and toX are in points and restrict the search to one part of a line.
Ink inkOf(const ui::Image& picture, double fromX = 0, double toX = 1e9)
{
    Ink ink;
    double s = picture.scale();
    for (int y = 0; y < picture.pixelHeight(); ++y)
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            // The pixel's centre decides whether it is in range, while the box below takes its
            // outer edges. At scale 2, pixel 20 has its centre at 10.25 and spans 10 to 10.5.
            double px = (x + 0.5) / s;
            if (px < fromX || px > toX || picture.pixelAt(x, y).a < 0.5)
                continue;
            ink.minX = std::min(ink.minX, x / s);
            ink.maxX = std::max(ink.maxX, (x + 1) / s);
            ink.minY = std::min(ink.minY, y / s);
            ink.maxY = std::max(ink.maxY, (y + 1) / s);
        }
    return ink;
}

// Text is laid out at one size and scaled; every size must still measure, break, place its
// caret and draw as its own.
TEST_F(RenderTest, TextOfEverySizeMeasuresBreaksAndDrawsAtThatSize)
{
    ui::PangoTextMeasurer measurer;
    const std::string text = "Video meeting room";
    const double perPoint = measurer.width(text, ui::Font::systemFont(17)) / 17;
    // Guards the comparisons below: a measurer that returned nothing would otherwise agree with
    // itself at every size.
    ASSERT_GT(perPoint, 5);
    double inkPerPoint = 0; // of "HHH" at the set size, where nothing is scaled
    // 17 has to come first, because that pass sets inkPerPoint for all the others.
    for (double size : { 17.0, 9.0, 13.0, 34.0, 60.0 }) {
        SCOPED_TRACE(size);
        ui::Font font = ui::Font::systemFont(size);
        double width = measurer.width(text, font);
        EXPECT_NEAR(width / size, perPoint, 0.01);
        // At four fifths of its full width the text cannot stay on one line, and the break must
        // fall at the same word whatever the size. The space at the break belongs to neither line.
        auto lines = measurer.layout(text, font, width * 0.8, 0).lines;
        EXPECT_EQ(lines, (std::vector<std::string> { "Video meeting", "room" }));

        ui::TextStyle style;
        style.font = font;
        style.alignment = ui::TextAlignment::Left;
        style.numberOfLines = 0;
        // Two lines of 1.2 times the size each, so 40.8 at 17 points and 21.6 at 9. The tiny
        // tolerance leaves no room for heights rounded to whole points.
        EXPECT_NEAR(ui::TextDrawing::size(text, style, width * 0.8).height, 2 * 1.2 * size, 1e-9);
        // Wider than the text so that it stays on one line, and starting at x 10 so that a caret
        // placed without the box's origin would be noticed.
        ui::Rect box(10, 0, width + 20, 1.5 * size);
        EXPECT_NEAR(ui::TextDrawing::caretRect(text, box, style, text.size()).x(), 10 + width, 0.01);

        // Capitals of the system face stand 0.733 of the size tall.
        ui::GraphicsContext context(ui::Size(width + 40, 2 * size), 2);
        ui::TextDrawing::draw(context, "HHH", ui::Rect(10, 0, width, 2 * size), style);
        auto picture = context.makeImage();
        ASSERT_TRUE(picture);
        Ink ink = inkOf(*picture);
        EXPECT_NEAR(ink.height(), 0.733 * size, 1);
        if (size == 17)
            inkPerPoint = ink.width() / size;
        // The ink must grow in step with the size, just as the measured width does. Checking both
        // catches text that is measured at one size and drawn at another.
        EXPECT_NEAR(ink.width(), inkPerPoint * size, 1);
    }
}

TEST_F(RenderTest, ARunOfAnotherSizeDrawsAtItsOwnSize)
{
    ui::AttributedString text("HH");
    ui::StringAttributes big;
    big.font = ui::Font::systemFont(40);
    // Position 1, length 1: just the second H gets the larger font, and the first keeps the
    // style's 20 points.
    text.addAttributes(big, { 1, 1 });
    ui::TextStyle style;
    style.font = ui::Font::systemFont(20);
    style.alignment = ui::TextAlignment::Left;
    ui::GraphicsContext context(ui::Size(120, 80), 2);
    ui::TextDrawing::draw(context, text, ui::Rect(0, 0, 120, 80), style);
    auto picture = context.makeImage();
    ASSERT_TRUE(picture);
    // The width of the first H at its own size, which is where the second one starts. Each side is
    // then measured alone, giving about 14.7 points on the left and 29.3 on the right.
    double split = ui::PangoTextMeasurer().width("H", style.font);
    EXPECT_NEAR(inkOf(*picture, 0, split).height(), 0.733 * 20, 1);
    EXPECT_NEAR(inkOf(*picture, split, 120).height(), 0.733 * 40, 1);
}

// A list screen in a navigation controller.
class Meetings : public ui::TableViewController {
public:
    // Each section's title with its rows. The table methods read this at each call, so after
    // replacing it the table must be told to reload.
    std::vector<std::pair<std::string, std::vector<std::string>>> sections
        = { { "Today", { "Weekly review", "Design sync" } },
              { "Tomorrow", { "Customer call", "Planning", "Retrospective" } } };
    int numberOfSections(ui::TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(ui::TableView&, int s) override
    {
        return static_cast<int>(sections[static_cast<size_t>(s)].second.size());
    }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int s) override
    {
        return sections[static_cast<size_t>(s)].first;
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override
    {
        // A reused cell still holds the row it showed before, so the texts and the accessory are
        // set below for new and reused cells alike.
        auto cell = t.dequeueReusableCell("Meeting");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Meeting");
        cell->textLabel()->setText(sections[static_cast<size_t>(ip.section)].second[static_cast<size_t>(ip.row)]);
        cell->detailTextLabel()->setText("10:00 - 11:00  Room " + std::to_string(100 + ip.row));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

// The renderer's pictures of three screens, written for people to look at when
// FENWA_SNAPSHOT_DIR is set; the checks here are only that each screen shows.
TEST_F(RenderTest, ScreensRenderWithTheirText)
{
    // Installed before any view is laid out, so that labels and buttons get their sizes from the
    // same text engine that draws them.
    ui::PangoTextMeasurer::install();
    auto window = std::make_shared<ui::Window>();
    auto list = std::make_shared<Meetings>();
    list->setTitle("Meetings");
    list->navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Add));
    auto nav = std::make_shared<ui::NavigationController>(list);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    uitest::pump();
    auto screen = ui::Renderer::renderScreen();
    ASSERT_TRUE(screen);
    // The screen is 375 by 667 points, drawn here at two pixels to a point.
    EXPECT_EQ(screen->pixelWidth(), 750);
    EXPECT_EQ(screen->pixelHeight(), 1334);
    uitest::snapshot("widgets-navigation-table");

    // A form with a label, a field being edited and a button, with the keyboard up.
    auto form = std::make_shared<ui::ViewController>();
    form->setTitle("Join");
    // Pushed without animation, so the form is in place after the next pump.
    nav->pushViewController(form, false);
    auto root = form->view();
    root->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 84, 335, 24));
    label->setText("Meeting number");
    label->setTextColor(ui::Color::rgb255(109, 109, 114));
    root->addSubview(label);
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 112, 335, 40));
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("Enter the number");
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    root->addSubview(field);
    auto button = std::make_shared<ui::Button>(ui::Rect(20, 172, 335, 44));
    button->setTitle("Join");
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(ui::Color::rgb255(240, 72, 72));
    button->layer().setCornerRadius(6);
    button->layer().setShadowOpacity(0.3);
    button->layer().setShadowOffset({ 0, 2 });
    root->addSubview(button);
    uitest::pump();
    ASSERT_TRUE(uitest::type(*field, "8001234"));
    // Runs the clock through the keyboard's slide, so the pictures show it fully up.
    uitest::advance(ui::Keyboard::animationDuration);
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // Rendered afresh, since the earlier picture shows the list. The sample is doubled from points
    // to pixels: 30,180 lies inside the button near its left edge, away from the centred title.
    screen = ui::Renderer::renderScreen();
    ASSERT_TRUE(screen);
    // The button's red shows under its title.
    EXPECT_TRUE(screen->pixelAt(2 * 30, 2 * 180).r > 0.9);
    uitest::snapshot("widgets-form-keyboard");
    // Ends editing in whichever field below the form's root has it, which takes the keyboard down
    // before the list returns.
    root->endEditing(true);
    uitest::pump();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());

    // Chinese text in labels and rows.
    list->sections = { { "会议", { "周例会", "产品评审会议", "客户电话会议" } }, { "明天", { "项目计划" } } };
    nav->popViewController(false);
    // The rows were replaced while the form covered the list, so the table is told to read them
    // again.
    list->tableView()->reloadData();
    auto banner = std::make_shared<ui::Label>(ui::Rect(0, 0, 375, 60));
    banner->setText("欢迎使用视频会议");
    banner->setFont(ui::Font::boldSystemFont(24));
    banner->setTextAlignment(ui::TextAlignment::Center);
    banner->setBackgroundColor(ui::Color::whiteColor());
    list->tableView()->setTableHeaderView(banner);
    uitest::pump();
    // Rendered alone at one pixel to a point, so nothing but the banner's own text can add dark
    // pixels.
    auto picture = ui::Renderer::renderView(*banner, 1);
    ASSERT_TRUE(picture);
    // The background is white, so dark pixels come from the glyphs. The 200 asked for is a small
    // part of the 22,500 in the picture, enough to show that text was drawn but not which
    // characters.
    int dark = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y)
        for (int x = 0; x < picture->pixelWidth(); ++x)
            if (picture->pixelAt(x, y).r < 0.3)
                ++dark;
    EXPECT_GT(dark, 200) << "no glyphs were drawn";
    uitest::snapshot("widgets-cjk-table");
}

} // namespace
