/*
 * Turns wheels, taps buttons and reads back selections, dates and frames to check a wheel picker,
 * a date picker and a toolbar. Every test adds its control to the fixture's window and pumps the
 * UI before it reads what layout or input produced. Changes made by a simulated turn or tap are
 * expected to reach the delegate or action, while the wheel and date changes made by the program
 * must stay silent. Dates are built as local times, so the fixture fixes the time zone before a
 * test runs and puts the old one back afterwards.
 */
#include "support/UiFixture.h"

#include "platform/foundation/Clock.h"
#include "platform/testing/ListDriver.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using fenwa::test::UiFixture;

class PickersTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        const char* tz = std::getenv("TZ");
        // The value is copied because the pointer from getenv may go stale once setenv changes the
        // variable. tzset then makes the C library read the new zone.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "Asia/Shanghai", 1);
        ::tzset();
        window = std::make_shared<ui::Window>();
        window->setBackgroundColor(ui::Color::whiteColor());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // An unset TZ has to be removed again, not set to an empty string, which the C library
        // treats differently. The zone is reread here so that later tests in the same process do
        // not keep Shanghai time.
        if (savedTz_)
            ::setenv("TZ", savedTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        UiFixture::TearDown();
    }
    std::shared_ptr<ui::Window> window;

private:
    // Empty when TZ was not set at all before the test.
    std::optional<std::string> savedTz_;
};

// Cities in the first wheel, ten floors in the second.
class Places : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
public:
    std::vector<std::string> cities = { "Beijing", "Shanghai", "Shenzhen", "Hangzhou", "Chengdu", "Wuhan" };
    // Pairs of row and component, in the order the picker reported them.
    std::vector<std::pair<int, int>> picked;
    int numberOfComponents(ui::PickerView&) override { return 2; }
    int numberOfRowsInComponent(ui::PickerView&, int c) override
    {
        // The count is read from the vector at each call, so a test can shrink the list and then
        // reload the wheel.
        return c == 0 ? static_cast<int>(cities.size()) : 10;
    }
    std::optional<std::string> titleForRow(ui::PickerView&, int row, int c) override
    {
        // Rows count from 0 but floors from 1, so row 6 reads "7F". The city index is not checked,
        // so the row must be below the count given above.
        return c == 0 ? cities[static_cast<size_t>(row)] : std::to_string(row + 1) + "F";
    }
    void didSelectRow(ui::PickerView&, int row, int c) override { picked.push_back({ row, c }); }
};

TEST_F(PickersTest, TurningAWheelSelectsTheRowInTheBandAndTellsTheDelegate)
{
    auto picker = std::make_shared<ui::PickerView>(ui::Rect(0, 400, 375, 216));
    Places places;
    picker->setDataSource(&places);
    picker->setDelegate(&places);
    window->addSubview(picker);
    uitest::pump();
    EXPECT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);

    // The second argument is the row to land on, not how far to turn, and the third is the wheel.
    ASSERT_TRUE(uitest::spinPicker(*picker, 3, 0));
    ASSERT_TRUE(uitest::spinPicker(*picker, 6, 1));
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(picker->selectedRowInComponent(1), 6);
    // One report for each turn: the rows passed on the way are not told.
    EXPECT_EQ(places.picked, (std::vector<std::pair<int, int>> { { 3, 0 }, { 6, 1 } }));
    // The selected rows sit in the middle band.
    ui::View* row = picker->viewForRow(3, 0);
    ASSERT_TRUE(row);
    // The row's frame belongs to its own parent view, so its bounds are converted to the picker's
    // coordinates before the middles are compared.
    ui::Rect inPicker = row->convertRect(row->bounds(), picker.get());
    EXPECT_NEAR(inPicker.midY(), picker->bounds().midY(), 1);
    EXPECT_EQ(row->visibleText(), "Hangzhou");
    uitest::snapshot("widgets-picker");
    // Turning back past the first row stops on it.
    ASSERT_TRUE(uitest::spinPicker(*picker, -4, 0));
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);

    // The program's own choice is shown but not told; a row past the end stops on the last.
    places.picked.clear();
    // Row 5 is the last of six cities and is taken as it is. Row 40 is beyond the ten floors, so
    // that wheel stops on row 9.
    picker->selectRow(5, 0);
    picker->selectRow(40, 1);
    EXPECT_EQ(picker->selectedRowInComponent(0), 5);
    EXPECT_EQ(picker->selectedRowInComponent(1), 9);
    EXPECT_TRUE(places.picked.empty());
    // Fewer rows after a reload keep the selection inside them.
    places.cities.resize(2);
    // The reload is what makes the picker ask for the count again: with two cities left, the
    // selected row 5 becomes row 1.
    picker->reloadComponent(0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
}

// Milliseconds since the epoch for a local time with the month counted from 1. It depends on the
// TZ in force at the call, so it belongs inside a test, after SetUp. March 2025 becomes tm_year
// 125 and tm_mon 2.
int64_t localMillis(int year, int month, int day, int hour, int minute)
{
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // A negative value leaves it to mktime to find out whether summer time applies.
    t.tm_isdst = -1;
    // Widened before the multiplication, so the product is computed in 64 bits.
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

TEST_F(PickersTest, TheDatePickerShowsItsLocaleAndSendsValueChangedWhenTurned)
{
    auto picker = std::make_shared<ui::DatePicker>(ui::Rect(0, 400, 375, 216));
    picker->setDatePickerMode(ui::DatePickerMode::Date);
    picker->setLocale("zh_CN");
    int changes = 0;
    picker->addAction(ui::ControlEvent::ValueChanged, [&](ui::Control&, const ui::Event*) { ++changes; });
    window->addSubview(picker);
    picker->setDate(localMillis(2025, 3, 15, 9, 30));
    uitest::pump();
    EXPECT_EQ(changes, 0);
    EXPECT_NE(picker->visibleText().find("2025年"), std::string::npos) << picker->visibleText();
    EXPECT_NE(picker->visibleText().find("3月"), std::string::npos);
    EXPECT_NE(picker->visibleText().find("15日"), std::string::npos);

    // Year, month, day from the left; two rows down the month wheel is May. The time of
    // day is kept, its seconds dropped.
    auto& wheels = picker->pickerView();
    ASSERT_EQ(wheels.numberOfComponents(), 3);
    // Counted from the row now selected, so the test need not know which row stands for which
    // month.
    ASSERT_TRUE(uitest::spinPicker(wheels, wheels.selectedRowInComponent(1) + 2, 1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picker->date(), localMillis(2025, 5, 15, 9, 30));
    uitest::snapshot("widgets-date-picker-zh");

    // 31 March turned to February ends on its last day.
    picker->setDate(localMillis(2024, 3, 31, 8, 0));
    uitest::pump();
    ASSERT_TRUE(uitest::spinPicker(wheels, wheels.selectedRowInComponent(1) - 1, 1));
    // February 2024 has 29 days, so day 31 is cut to 29 and the hour stays at 8.
    EXPECT_EQ(picker->date(), localMillis(2024, 2, 29, 8, 0));

    // A date turned past the maximum comes back to it.
    picker->setMaximumDate(localMillis(2024, 6, 10, 0, 0));
    picker->setDate(localMillis(2024, 6, 1, 0, 0));
    uitest::pump();
    // One month on from 1 June is 1 July, which lies past the maximum of 10 June.
    ASSERT_TRUE(uitest::spinPicker(wheels, wheels.selectedRowInComponent(1) + 1, 1));
    EXPECT_EQ(picker->date(), localMillis(2024, 6, 10, 0, 0));
    // One for each of the three turns. Neither the dates set by the program nor the return to the
    // maximum adds to the count.
    EXPECT_EQ(changes, 3);

    // An English time picker has a 12-hour clock.
    picker->setMaximumDate(std::nullopt);
    picker->setLocale("en_US");
    picker->setDatePickerMode(ui::DatePickerMode::Time);
    // 15:05 is 3:05 in the afternoon, hence the "PM" and the "05" looked for below.
    picker->setDate(localMillis(2024, 6, 1, 15, 5));
    uitest::pump();
    EXPECT_NE(picker->visibleText().find("PM"), std::string::npos) << picker->visibleText();
    EXPECT_NE(picker->visibleText().find("05"), std::string::npos) << picker->visibleText();
}

TEST_F(PickersTest, AToolbarSharesWhatRoomIsLeftAmongItsFlexibleSpaces)
{
    ui::PangoTextMeasurer::install(); // items sized as the picture draws them
    auto bar = std::make_shared<ui::Toolbar>(ui::Rect(0, 623, 375, 44));
    int cancels = 0, dones = 0;
    auto cancel = std::make_shared<ui::BarButtonItem>(
        "Cancel", ui::BarButtonItemStyle::Plain, [&](ui::BarButtonItem&) { ++cancels; });
    auto done = std::make_shared<ui::BarButtonItem>(
        "Done", ui::BarButtonItemStyle::Done, [&](ui::BarButtonItem&) { ++dones; });
    auto title = std::make_shared<ui::BarButtonItem>("Pick a day");
    title->setEnabled(false);
    bar->setItems({ cancel, ui::BarButtonItem::flexibleSpace(), title, ui::BarButtonItem::flexibleSpace(), done });
    window->addSubview(bar);
    uitest::pump();

    ui::View* c = bar->viewForItem(*cancel);
    ui::View* t = bar->viewForItem(*title);
    ui::View* d = bar->viewForItem(*done);
    ASSERT_TRUE(c && t && d);
    EXPECT_EQ(c->frame().x(), ui::Toolbar::edgeMargin);
    EXPECT_EQ(d->frame().maxX(), 375 - ui::Toolbar::edgeMargin);
    // The two spaces are equal, so the title sits in the middle of what is between.
    EXPECT_NEAR(t->frame().x() - c->frame().maxX(), d->frame().x() - t->frame().maxX(), 0.01);
    EXPECT_EQ(c->frame().height(), ui::Toolbar::barHeight);
    uitest::snapshot("widgets-toolbar");

    ASSERT_TRUE(uitest::tap(*d));
    ASSERT_TRUE(uitest::tap(*c));
    // The result is not asserted, because the title is disabled. The counts below show that this
    // tap ran neither action.
    uitest::tap(*t);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(cancels, 1);

    // A fixed space takes just its width.
    bar->setItems({ cancel, ui::BarButtonItem::fixedSpace(40), done });
    uitest::pump();
    // The views are looked up again, since the bar has been given a new set of items.
    c = bar->viewForItem(*cancel);
    d = bar->viewForItem(*done);
    EXPECT_EQ(d->frame().x(), c->frame().maxX() + 40);
}

} // namespace
