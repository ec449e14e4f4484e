#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

// The call-rate overview: one row for Wi-Fi and one for the cellular network, each with
// its stored rate; a row opens the rate list of its kind.
class SpeedSettingVC : public MineSuperVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kWifiKey = "set_Band_Wifi";
    static constexpr const char* kCellularKey = "set_Band_4G";
    static constexpr const char* kDefaultRate = "2048";

    // The stored rates, Wi-Fi first; "2048" for a key without a value.
    static std::vector<std::string> storedRates();
    // "WiFi" for row 0, "3G/4G" for row 1.
    static std::string rowName(int row);
    static std::string detailText(const std::string& rate) { return rate + " Kbps"; }
    // The thin line under a first row of the choosers.
    static void addSeparator(ui::TableViewCell& cell);
    // The rate lists' table over the screen's view (the screen is its data source and
    // delegate), not scrolling, on 238, 238, 238.
    static std::shared_ptr<ui::TableView> addRateTable(MineSuperVC& screen);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    int32_t speedType() const { return speedType_; }

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 45; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::TableView> mainTableView_;
    std::vector<std::string> dataArray_;
    int32_t speedType_ = 0;
};
