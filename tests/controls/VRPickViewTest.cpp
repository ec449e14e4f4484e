/*
 * Drives the picker panel in its two forms, date wheels with an optional year bar and lists read
 * from JSON or a property list, and checks the layout and the text handed to the delegate. Helpers
 * build a panel, attach a shared recorder and show it; a test then moves wheels or taps keys, and
 * OK sends one result to the recorder. Results pile up over the panels of one test, so they are
 * read by position. The clock is fixed in June 2025, which makes 2025 the year that the stepper's
 * lower limit and default label refer to.
 */
#include "controls/AppWindowFixture.h"

#include "components/DateFormatter.h"
#include "controls/VRPickView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"

#include <unicode/timezone.h>

#include <cstdlib>
#include <fstream>

using ui::Rect;

namespace {

// Keeps the results in the order they arrive. An entry is nullopt when the panel had nothing to
// give, which differs from no entry at all, the outcome of Cancel.
struct Results : VRPickViewDelegate {
    std::vector<std::optional<std::string>> results;
    void toobarDonBtnHaveClick(VRPickView&, const std::optional<std::string>& result) override
    {
        results.push_back(result);
    }
};

// Local time, as the wheels show it.
int64_t local(const std::string& text)
{
    // The text is read in the time zone in force at the time of the call, so a test that changes
    // the zone has to do so first. Text that does not parse fails the test and gives 0.
    auto millis = DateFormatter("yyyy-MM-dd HH:mm").dateFromString(text);
    EXPECT_TRUE(millis) << text;
    return millis ? static_cast<int64_t>(*millis) : 0;
}

class VRPickViewTest : public fenwa::test::AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        // Today is in 2025.
        clock = foundation::Clock::useManual(local("2025-06-15 12:00"));
    }
    std::shared_ptr<VRPickView> datePanel(std::optional<int64_t> date, bool nav = true)
    {
        // The flag decides where the toolbar stands: with it, the toolbar is lifted clear of the
        // year bar.
        auto panel = VRPickView::initDatePickWithDate(date, ui::DatePickerMode::DateAndTime, nav);
        panel->setDelegate(results);
        panel->show();
        uitest::pump();
        return panel;
    }
    std::shared_ptr<VRPickView> listPanel(const nlohmann::json& data)
    {
        // The shape of the JSON selects the kind of list: plain texts give one column, arrays give
        // independent columns, and objects give two linked columns.
        auto panel = VRPickView::initPickviewWithArray(data, false);
        panel->setDelegate(results);
        panel->show();
        uitest::pump();
        return panel;
    }
    // What the picker does when the user brings a row to the middle.
    static void pick(VRPickView& panel, int row, int component)
    {
        // Both calls are needed: the first moves the wheel, and the second tells the panel, which
        // builds its result from the rows reported to it.
        panel.pickerView()->selectRow(row, component);
        panel.didSelectRow(*panel.pickerView(), row, component);
    }
    static ui::Button& key(VRPickView& panel, const std::string& title)
    {
        // Searches the toolbar only, so the same text elsewhere in the panel cannot be picked up
        // by mistake.
        auto view = uitest::findByText(title, panel.toolbar().get());
        EXPECT_TRUE(view) << title;
        // The cast is to a reference, so a view with this text that is not a button throws and
        // ends the test instead of giving a null.
        return dynamic_cast<ui::Button&>(*view);
    }
    static ui::Button& stepper(VRPickView& panel, const std::string& title)
    {
        // The steppers sit in the year bar, outside the toolbar, so the whole panel is searched.
        auto view = uitest::findByText(title, &panel);
        EXPECT_TRUE(view) << title;
        return dynamic_cast<ui::Button&>(*view);
    }

    // Owned by the fixture and shared by the panels of a test, so a result can still be read after
    // its panel has gone.
    std::shared_ptr<Results> results = std::make_shared<Results>();
};

TEST_F(VRPickViewTest, TheDateAndTimePanelStacksToolbarYearBarAndWheels)
{
    auto panel = datePanel(local("2025-03-15 14:30"));
    EXPECT_EQ(panel->superview(), window.get());
    EXPECT_EQ(panel->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(panel->backgroundColor(), ui::Color::white(0, 0.6));
    auto picker = panel->datePicker();
    ASSERT_TRUE(picker);
    // The wheels take the bottom 200 of the window's 667 points, so they start at 467.
    EXPECT_EQ(picker->frame(), Rect(0, 467, 375, 200));
    EXPECT_EQ(picker->locale(), "zh_CN");
    EXPECT_EQ(picker->datePickerMode(), ui::DatePickerMode::DateAndTime);
    EXPECT_EQ(picker->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(picker->date(), local("2025-03-15 14:30"));
    EXPECT_EQ(panel->pickeviewHeight(), 200);
    EXPECT_FALSE(panel->pickerView());
    // With the flag, the toolbar stands right above the year bar.
    EXPECT_EQ(panel->toolbar()->frame(), Rect(0, 387, 375, 40));
    auto year = panel->yearLabel();
    ASSERT_TRUE(year);
    EXPECT_EQ(year->text(), "2025");
    EXPECT_EQ(year->frame(), Rect(137, 0, 100, 44));
    // The toolbar ends at 387 + 40 = 427, where the year bar starts. The bar is 44 high and ends
    // at 471, so it covers the top 4 points of the wheels.
    EXPECT_EQ(year->superview()->frame(), Rect(0, 427, 375, 44));
    // The steppers touch the label on both sides: 112 + 25 = 137, where the label starts, and 137
    // + 100 = 237, where the right one starts.
    EXPECT_EQ(stepper(*panel, "<").frame(), Rect(112, 0, 25, 44));
    EXPECT_EQ(stepper(*panel, ">").frame(), Rect(237, 0, 25, 44));
    EXPECT_EQ(stepper(*panel, ">").currentTitleColor(), ui::Color::rgb255(35, 35, 35));

    auto& cancel = key(*panel, "Cancel");
    auto& ok = key(*panel, "OK");
    EXPECT_EQ(cancel.currentTitleColor(), ui::Color::rgb255(35, 35, 35));
    EXPECT_EQ(ok.currentTitleColor(), ui::Color::rgb255(240, 72, 72));
    EXPECT_EQ(ok.titleLabel().font(), ui::Font::systemFont(16));
    EXPECT_EQ(ok.frame().size, (ui::Size { 60, 20 }));
    // Compared in window coordinates, since the two buttons need not lie in the same parent view.
    EXPECT_LT(cancel.convertPoint({ 0, 0 }, nullptr).x, ok.convertPoint({ 0, 0 }, nullptr).x);
}

TEST_F(VRPickViewTest, TheYearStepperNeverGoesBelowThisYearAndGivesTheResultsYear)
{
    auto panel = datePanel(local("2025-03-15 14:30"));
    // The tap reaches the key, but the label already shows the current year and stays there.
    ASSERT_TRUE(uitest::tap(stepper(*panel, "<")));
    EXPECT_EQ(panel->yearLabel()->text(), "2025");
    uitest::tap(stepper(*panel, ">"));
    uitest::tap(stepper(*panel, ">"));
    EXPECT_EQ(panel->yearLabel()->text(), "2027");
    // Down to 2026 and up again to 2027: going left works as long as the label is above this year.
    uitest::tap(stepper(*panel, "<"));
    uitest::tap(stepper(*panel, ">"));
    EXPECT_EQ(panel->datePicker()->date(), local("2025-03-15 14:30")); // the wheels keep their date

    ASSERT_TRUE(uitest::tap(key(*panel, "OK")));
    ASSERT_EQ(results->results.size(), 1u);
    // The year comes from the label and everything else from the wheels, which still stand in
    // 2025.
    EXPECT_EQ(results->results[0], "2027-03-15 14:30 +0800");
    // What the schedule screen keeps.
    EXPECT_EQ(results->results[0]->substr(0, 16), "2027-03-15 14:30");
    EXPECT_EQ(panel->superview(), nullptr);
}

TEST_F(VRPickViewTest, AnEarlierDefaultYearStartsTheLabelThereAndTheLeftKeyStays)
{
    auto panel = datePanel(local("2023-12-31 23:59"));
    EXPECT_EQ(panel->yearLabel()->text(), "2023");
    // 2023 is already below the limit of 2025. The left key neither goes further down nor pulls
    // the label up to this year.
    uitest::tap(stepper(*panel, "<"));
    EXPECT_EQ(panel->yearLabel()->text(), "2023");
    uitest::tap(key(*panel, "OK"));
    EXPECT_EQ(results->results.at(0), "2023-12-31 23:59 +0800");
}

TEST_F(VRPickViewTest, TheYearStepperCanNameTheTwentyNinthOfFebruaryOfAnOrdinaryYear)
{
    // Left as it is: the panel does not check the day against the stepped year.
    auto panel = datePanel(local("2024-02-29 10:00"));
    // One step from 2024 gives 2025, and the month and day are carried over as text. Turning the
    // result back into a date is where 29 February 2025 would matter.
    uitest::tap(stepper(*panel, ">"));
    uitest::tap(key(*panel, "OK"));
    EXPECT_EQ(results->results.at(0), "2025-02-29 10:00 +0800");
}

TEST_F(VRPickViewTest, DatesAroundMonthAndYearEndsKeepTheirDayAndTakeTheLabelsYear)
{
    struct Case {
        const char* wheels;
        int stepsRight;
        const char* text;
    };
    // Minutes on either side of month and year ends, where a slip of the time zone would change
    // the day or the year. In the last case the label starts at 2026 and three steps make it 2029,
    // while 01-01 00:01 stays.
    const Case cases[] = {
        { "2025-01-31 23:59", 0, "2025-01-31 23:59 +0800" },
        { "2025-02-01 00:00", 0, "2025-02-01 00:00 +0800" },
        { "2025-04-30 12:00", 1, "2026-04-30 12:00 +0800" },
        { "2025-12-31 23:59", 1, "2026-12-31 23:59 +0800" },
        { "2026-01-01 00:00", 0, "2026-01-01 00:00 +0800" },
        { "2026-01-01 00:01", 3, "2029-01-01 00:01 +0800" },
    };
    for (const Case& c : cases) {
        // A new panel for each case, so the label starts from that case's own year. The recorder
        // is not emptied in between, hence the look at its last entry.
        auto panel = datePanel(local(c.wheels));
        for (int i = 0; i < c.stepsRight; ++i)
            panel->setYearRight();
        // Calls the handler directly and not through a tap, as the key itself is covered
        // elsewhere.
        panel->doneClick();
        ASSERT_FALSE(results->results.empty());
        EXPECT_EQ(results->results.back(), c.text) << c.wheels;
    }
}

TEST_F(VRPickViewTest, WithoutADefaultDateTheLabelShowsThisYear)
{
    auto panel = datePanel(std::nullopt);
    // With no date given, the year is that of the fixed clock and not of the machine.
    EXPECT_EQ(panel->yearLabel()->text(), "2025");
}

TEST_F(VRPickViewTest, TheDateTextEndsInPlus0800InAnyTimeZoneAndStartsWithLocalTime)
{
    ::setenv("TZ", "America/Los_Angeles", 1);
    // ICU keeps a default zone of its own, so it is set beside the environment variable. Both come
    // before the date is parsed, so that the text is read and written in the same zone and 23:30
    // comes back as 23:30, with +0800 as a fixed ending.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/Los_Angeles"));
    auto panel = VRPickView::initDatePickWithDate(local("2025-12-31 23:30"), ui::DatePickerMode::Date, false);
    panel->setDelegate(results);
    EXPECT_FALSE(panel->yearLabel()); // only the date-and-time mode has the year bar
    // Without a year bar the toolbar rests on the wheels: 200 for the wheels and 40 for itself put
    // it at 427.
    EXPECT_EQ(panel->toolbar()->frame().y(), 667 - 240);
    panel->doneClick();
    EXPECT_EQ(results->results.at(0), "2025-12-31 23:30 +0800");
}

TEST_F(VRPickViewTest, AOneColumnListGivesItsFirstElementUntilAnotherIsChosen)
{
    auto panel = listPanel({ "Beijing", "Shanghai", "Shenzhen" });
    EXPECT_TRUE(panel->isLevelString());
    auto picker = panel->pickerView();
    ASSERT_TRUE(picker);
    // The list is 216 high and starts at 667 - 216 = 451; the toolbar above it starts at 451 - 40
    // = 411. The list is 320 wide while the toolbar spans all 375 points.
    EXPECT_EQ(picker->frame(), Rect(0, 451, 320, 216));
    EXPECT_EQ(picker->backgroundColor(), ui::Color::lightGray());
    EXPECT_EQ(panel->pickeviewHeight(), 216);
    EXPECT_EQ(panel->toolbar()->frame(), Rect(0, 411, 375, 40));
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 3);
    EXPECT_EQ(panel->titleForRow(*picker, 2, 0), "Shenzhen");

    // No row has been reported yet, so the result falls back on row 0.
    panel->doneClick();
    EXPECT_EQ(results->results.at(0), "Beijing");

    // The first panel has given its result, so a new one is used; its result lands at index 1.
    auto second = listPanel({ "Beijing", "Shanghai", "Shenzhen" });
    pick(*second, 2, 0);
    uitest::tap(key(*second, "OK"));
    EXPECT_EQ(results->results.at(1), "Shenzhen");
}

TEST_F(VRPickViewTest, SeveralColumnsJoinTheirRowsTakingRowZeroWhereUntouched)
{
    // The columns differ in length on purpose, so that a row count taken from the wrong column
    // would show.
    auto panel = listPanel({ { "A", "B", "C" }, { "1", "2" }, { "x", "y", "z" } });
    EXPECT_TRUE(panel->isLevelArray());
    EXPECT_EQ(panel->pickerView()->numberOfComponents(), 3);
    EXPECT_EQ(panel->pickerView()->numberOfRowsInComponent(1), 2);
    // Row 2 of the last column is z. The other two are untouched and count as row 0, which gives
    // A, 1 and z.
    pick(*panel, 2, 2);
    EXPECT_EQ(panel->resultString(), "A1z");
    pick(*panel, 1, 0);
    pick(*panel, 0, 2);
    // Lists the columns that were touched, in the order of their first touch. Choosing in column 2
    // a second time changes its row but adds no second entry.
    EXPECT_EQ(panel->componentArray(), (std::vector<int> { 2, 0 }));
    panel->doneClick();
    EXPECT_EQ(results->results.at(0), "B1x");

    // Spelled out: two pairs of texts would read as an object.
    auto untouched = listPanel(
        nlohmann::json::array({ nlohmann::json::array({ "A", "B" }), nlohmann::json::array({ "1", "2" }) }));
    untouched->doneClick();
    EXPECT_EQ(results->results.at(1), "A1");
}

TEST_F(VRPickViewTest, TwoLevelsFollowTheFirstColumnInTheSecond)
{
    // The JSON library reads a braced pair that starts with a text as a key and its value, so this
    // is an array of two objects, each with a single province as its key.
    const nlohmann::json provinces = {
        { { "Guangdong", { "Guangzhou", "Shenzhen", "Zhuhai" } } },
        { { "Zhejiang", { "Hangzhou", "Ningbo" } } },
    };
    auto untouched = listPanel(provinces);
    EXPECT_TRUE(untouched->isLevelDic());
    EXPECT_EQ(untouched->dicKeyArray().size(), 2u);
    EXPECT_EQ(untouched->pickerView()->numberOfComponents(), 2);
    EXPECT_EQ(untouched->pickerView()->numberOfRowsInComponent(1), 3);
    untouched->doneClick();
    EXPECT_EQ(results->results.at(0), "GuangdongGuangzhou");

    auto panel = listPanel(provinces);
    // Changing the province reloads the second column from three rows to two, puts it back on row
    // 0 and takes that row's city, so a city of the old province cannot remain.
    pick(*panel, 1, 0);
    EXPECT_EQ(panel->pickerView()->numberOfRowsInComponent(1), 2);
    EXPECT_EQ(panel->pickerView()->selectedRowInComponent(1), 0);
    EXPECT_EQ(panel->state(), "Zhejiang");
    EXPECT_EQ(panel->city(), "Hangzhou");
    pick(*panel, 1, 1);
    EXPECT_EQ(panel->city(), "Ningbo");
    // Zhejiang has two cities, so row 7 has no text to take.
    panel->didSelectRow(*panel->pickerView(), 7, 1); // outside the array: kept
    EXPECT_EQ(panel->city(), "Ningbo");
    panel->doneClick();
    EXPECT_EQ(results->results.at(1), "ZhejiangNingbo");
}

TEST_F(VRPickViewTest, CancelTakesThePanelAwayWithoutAWord)
{
    auto panel = listPanel({ "a" });
    ASSERT_TRUE(uitest::tap(key(*panel, "Cancel")));
    // Cancel removes the panel as OK does, but the delegate hears nothing.
    EXPECT_EQ(panel->superview(), nullptr);
    EXPECT_TRUE(results->results.empty());
}

TEST_F(VRPickViewTest, APropertyListFileFeedsTheListAndAMissingOneGivesNothing)
{
    const auto bundle = sandboxRoot / "bundle";
    std::filesystem::create_directories(bundle);
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before the panel reads it.
    std::ofstream(bundle / "Cities.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array><string>Wuhan</string><string>Xi'an</string></array></plist>)";
    // The main bundle is shared by the whole process, so its path is kept here and put back below.
    const auto original = foundation::Bundle::main().resourcePath();
    foundation::Bundle::main().setResourcePath(bundle);

    auto panel = VRPickView::initPickviewWithPlistName("Cities", false);
    panel->setDelegate(results);
    EXPECT_EQ(panel->plistName(), "Cities");
    EXPECT_EQ(panel->pickerView()->numberOfRowsInComponent(0), 2);
    panel->doneClick();

    auto missing = VRPickView::initPickviewWithPlistName("Nowhere", false);
    missing->setDelegate(results);
    // A list that cannot be found leaves a picker without columns, and OK then reports an empty
    // optional instead of a text.
    EXPECT_EQ(missing->pickerView()->numberOfComponents(), 0);
    missing->doneClick();
    foundation::Bundle::main().setResourcePath(original);

    // Stands after the path has been put back, because a failing ASSERT leaves the test at once
    // and would keep the sandbox path for later tests.
    ASSERT_EQ(results->results.size(), 2u);
    EXPECT_EQ(results->results[0], "Wuhan");
    EXPECT_EQ(results->results[1], std::nullopt);
}

TEST_F(VRPickViewTest, TheColourSettersReachTheirParts)
{
    auto panel = listPanel({ "a" });
    panel->setToolbarTintColor(ui::Color::rgb255(249, 249, 249));
    EXPECT_EQ(panel->toolbar()->barTintColor(), ui::Color::rgb255(249, 249, 249));
    panel->setTintColor(ui::Color::red());
    EXPECT_EQ(panel->toolbar()->tintColor(), ui::Color::red());
    // The tint is passed on to the toolbar and is not kept on the panel itself.
    EXPECT_FALSE(panel->hasOwnTintColor());
    panel->setPickViewColer(ui::Color::whiteColor());
    EXPECT_EQ(panel->pickerView()->backgroundColor(), ui::Color::whiteColor());
}

} // namespace
