#pragma once

#include "app/MineSuperVC.h"
#include "app/settings/BLEScannerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <vector>

class BLEScanner;
namespace ui {
class Label;
class TableView;
}

// Lists the accessories in range and connects to the one chosen, with the outcome in a
// status line. What it reports as a time synchronisation is the connection itself: no
// time value is written to the accessory.
class TarnellTimeSyncVC : public MineSuperVC,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public BLEScannerDelegate {
public:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<ui::Label>& scanTarnellLabel();
    const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
    const std::optional<std::vector<std::shared_ptr<services::BluetoothPeripheral>>>& tarnellDevicesArray() const
    {
        return tarnellDevicesArray_;
    }

    void findBLEDevice(const std::vector<std::shared_ptr<services::BluetoothPeripheral>>& devices) override;
    void connect2DeivceResult(bool connected) override;

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override
    {
        return 45;
    }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::Label> scanTarnellLabel_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::optional<std::vector<std::shared_ptr<services::BluetoothPeripheral>>> tarnellDevicesArray_;
    std::shared_ptr<BLEScanner> bleScanner_;
};
