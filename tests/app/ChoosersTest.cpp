/*
 * Follows a setting from the list where it is chosen to the places that use it. For the call rate,
 * the overview reads the stored values, opens a list of rates for the selected row, and shows the
 * new value when that list pops; the choice passes through the user defaults and reaches the
 * engine as a recorded operation. The QoS chooser stores nothing in these tests but hands its text
 * to a callback before the test sees it popped. Stored defaults and the simulated network status
 * are shared state, so the order of setting, refreshing and resetting them matters.
 */
#include "app/ShellScreenFixture.h"

#include "app/settings/CellNib.h"
#include "app/settings/MineCell.h"
#include "app/settings/NetInforCell.h"
#include "app/settings/QosSettingViewController.h"
#include "app/settings/SettingCell.h"
#include "app/settings/SpeedSettingCell.h"
#include "app/settings/SpeedSettingVC.h"
#include "app/settings/SpeedVC.h"
#include "components/NetworkStatusMonitor.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

namespace {

class ChoosersTest : public fenwa::test::ShellScreenFixture {
protected:
    // Null when the table has no cell there or gives one of another type; rowText() turns that
    // into "(none)", so a comparison fails with readable text instead of a crash.
    std::shared_ptr<SpeedSettingCell> rateRow(ui::TableView& table, int row) const
    {
        return std::dynamic_pointer_cast<SpeedSettingCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }
    static std::string rowText(const std::shared_ptr<SpeedSettingCell>& cell)
    {
        return cell ? cell->nameLabel()->text() + " " + cell->detailLabel()->text() : std::string("(none)");
    }
};

TEST_F(ChoosersTest, TheOverviewShowsEachStoredRateOrTheDefault)
{
    auto overview = std::make_shared<SpeedSettingVC>();
    show(overview);
    auto& table = *overview->mainTableView();
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    // Nothing is stored yet, so both rows fall back to 2048.
    EXPECT_EQ(rowText(rateRow(table, 0)), "WiFi 2048 Kbps");
    EXPECT_EQ(rowText(rateRow(table, 1)), "3G/4G 2048 Kbps");
    EXPECT_EQ(overview->title(), "Call rate");
    EXPECT_EQ(navigation->navigationBar().barTintColor(), ui::Color::rgb255(49, 49, 49));
    EXPECT_EQ(overview->view()->backgroundColor(), ui::Color::rgb255(239, 239, 244));

    // Only the cellular key is written, so the second screen must change row 1 and leave row 0 at
    // its default.
    foundation::UserDefaults::standard().setString(SpeedSettingVC::kCellularKey, "512");
    auto again = std::make_shared<SpeedSettingVC>();
    show(again);
    EXPECT_EQ(rowText(rateRow(*again->mainTableView(), 0)), "WiFi 2048 Kbps");
    EXPECT_EQ(rowText(rateRow(*again->mainTableView(), 1)), "3G/4G 512 Kbps");
}

TEST_F(ChoosersTest, AChosenRateIsStoredAppliedAndShownOnReturn)
{
    foundation::UserDefaults::standard().setString(SpeedSettingVC::kCellularKey, "512");
    auto overview = std::make_shared<SpeedSettingVC>();
    show(overview);
    // Row 1 is the cellular row; the overview keeps that number in speedType(), and the title of
    // the list it opens follows from it.
    overview->didSelectRowAtIndexPath(*overview->mainTableView(), ui::IndexPath::forRow(1, 0));
    uitest::advance(1);
    EXPECT_EQ(overview->speedType(), 1);
    auto* list = dynamic_cast<SpeedVC*>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Cellular call rate");
    auto& table = *list->mainTableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 8);
    // The current rate in red, the others in the cell's own colour.
    for (int row = 0; row < 8; ++row) {
        auto cell = rateRow(table, row);
        ASSERT_TRUE(cell);
        // The same cell class serves both screens: the overview uses both labels for name and
        // rate, while here the rate sits in the name label and the other is hidden.
        EXPECT_TRUE(cell->detailLabel()->isHidden());
        const bool current = cell->nameLabel()->text() == "512 Kbps";
        // Comparing the two truth values checks both directions: the 512 row must be red, and a
        // row with another rate must not be.
        EXPECT_EQ(cell->nameLabel()->textColor() == ui::Color::rgb255(240, 72, 72), current) << row;
    }
    // Cleared here so that a bandwidth set while the screens were opening cannot pass for the one
    // caused by the choice below.
    engine()->clearOperations();
    // The monitor is refreshed after each change of the simulated status, so that it sees a
    // cellular connection while the cellular rate is chosen.
    foundation::Reachability::setSimulatedStatus(foundation::ReachabilityStatus::reachableViaWWAN);
    NetworkStatusMonitor::getInstance()->updateNetworkStatus();
    list->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(0, 0));
    // The simulated status is static and would outlast this test, so it is dropped and the monitor
    // refreshed once more.
    foundation::Reachability::setSimulatedStatus(std::nullopt);
    NetworkStatusMonitor::getInstance()->updateNetworkStatus();
    uitest::advance(1);
    EXPECT_EQ(foundation::UserDefaults::standard().string(SpeedSettingVC::kCellularKey), "128");
    // Choosing a cellular rate must leave the WiFi key unset, not write the default into it.
    EXPECT_EQ(foundation::UserDefaults::standard().string(SpeedSettingVC::kWifiKey), std::nullopt);
    bool applied = false;
    // Other operations may be recorded around this one, so the list is searched instead of
    // compared as a whole; the arguments are looked at only once the name matches.
    for (auto& op : engine()->operations())
        applied = applied || (op.name == "setBandwidth" && op.args["kbps"] == 128);
    EXPECT_TRUE(applied);
    EXPECT_TRUE(isOnTop(overview.get()));
    // This is the same overview object as before, so it has to reread the stored rates when it
    // comes back on top.
    EXPECT_EQ(rowText(rateRow(*overview->mainTableView(), 1)), "3G/4G 128 Kbps");
    EXPECT_EQ(rowText(rateRow(*overview->mainTableView(), 0)), "WiFi 2048 Kbps");
}

TEST_F(ChoosersTest, TheQosChooserHandsBackTheKindAndPops)
{
    auto chooser = QosSettingViewController::fromStoryboard();
    ASSERT_TRUE(chooser);
    std::vector<std::string> chosen;
    // Collecting the values in a vector checks the number of calls too: a callback run twice would
    // leave two entries.
    chooser->setBackBlock([&](const std::string& kind) { chosen.push_back(kind); });
    show(chooser);
    auto& table = *chooser->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0))->textLabel()->text(), "IP Precedence");
    EXPECT_EQ(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0))->textLabel()->text(), "Diffserv");
    chooser->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(1, 0));
    uitest::advance(1);
    EXPECT_EQ(chosen, std::vector<std::string> { "Diffserv" });
    EXPECT_FALSE(isOnTop(chooser.get()));

    // Without a callback it only pops.
    auto plain = QosSettingViewController::fromStoryboard();
    show(plain);
    plain->didSelectRowAtIndexPath(*plain->tableView(), ui::IndexPath::forRow(1, 0));
    uitest::advance(1);
    EXPECT_FALSE(isOnTop(plain.get()));
}

TEST_F(ChoosersTest, TheSettingsCellDrawsItsSwitchAtThreeQuarters)
{
    auto cell = CellNib::load<SettingCell>(SettingCell::kNib);
    ASSERT_TRUE(cell);
    // The scale is read straight after loading, so it must be in place without a table or a layout
    // pass.
    EXPECT_EQ(cell->switchBtn()->transform(), ui::AffineTransform::scale(0.75, 0.75));
    // The other cells are plain holders of their outlets.
    EXPECT_TRUE(CellNib::load<NetInforCell>(NetInforCell::kNib)->detailLbl());
    EXPECT_TRUE(CellNib::load<MineCell>(MineCell::kNib)->iconImg());
}

} // namespace
