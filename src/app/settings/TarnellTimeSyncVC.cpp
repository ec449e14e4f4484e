/*
 * Runs a Bluetooth scan while the screen is up, lists what the scanner reports and asks it to
 * connect to the tapped device. The scanner calls back through the delegate: findBLEDevice
 * refreshes the table and connect2DeivceResult writes the outcome into the status label. The label
 * and the table therefore exist before the scan starts, and leaving the screen stops the scan.
 */
#include "app/settings/TarnellTimeSyncVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/BLEScanner.h"
#include "components/PublicUtil.h"
#include "platform/services/BluetoothPeripheral.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

const std::shared_ptr<ui::Label>& TarnellTimeSyncVC::scanTarnellLabel()
{
    // Created on first use, so every caller gets the same label; its width is taken from the view
    // at that moment.
    if (!scanTarnellLabel_) {
        scanTarnellLabel_ = std::make_shared<ui::Label>(ui::Rect { { 0, 45 }, { view()->bounds().size.width, 50 } });
        scanTarnellLabel_->setFont(ui::Font::systemFont(17));
        scanTarnellLabel_->setTextAlignment(ui::TextAlignment::Center);
        scanTarnellLabel_->setTextColor(ui::Color::white(0));
    }
    return scanTarnellLabel_;
}

void TarnellTimeSyncVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    ViewControllerCustom::createBackItem(*this);

    auto& root = *view();
    root.setBackgroundColor(ui::Color::white(1));
    scanTarnellLabel()->setText("正在搜索Tarnell设备...");
    root.addSubview(scanTarnellLabel());

    const ui::Rect bounds = root.bounds();
    mainTableView_ = std::make_shared<ui::TableView>(
        ui::Rect { { 0, bounds.size.height - 100 - 350 }, { bounds.size.width, 350 } }, ui::TableViewStyle::Plain);
    mainTableView_->setTableFooterView(std::make_shared<ui::View>());
    mainTableView_->setDataSource(this);
    mainTableView_->setDelegate(this);
    root.addSubview(mainTableView_);

    tarnellDevicesArray_.reset();
    bleScanner_ = BLEScanner::getInstance();
    // The delegate is set before the scan starts, so that the first devices found have a receiver.
    bleScanner_->setBleScanDelegate(std::dynamic_pointer_cast<BLEScannerDelegate>(sharedController()));
    bleScanner_->startScan();
}

void TarnellTimeSyncVC::viewWillDisappear(bool animated)
{
    MineSuperVC::viewWillDisappear(animated);
    if (bleScanner_)
        bleScanner_->stopScan();
}

void TarnellTimeSyncVC::findBLEDevice(const std::vector<std::shared_ptr<services::BluetoothPeripheral>>& devices)
{
    // Each report replaces the whole list, so the scanner has to pass all devices to be shown, not
    // just new ones.
    tarnellDevicesArray_ = devices;
    mainTableView_->reloadData();
}

void TarnellTimeSyncVC::connect2DeivceResult(bool connected)
{
    scanTarnellLabel()->setText(PublicUtil::multiLanguageString(
        connected ? "Setting.tarnell.time.sync.success" : "Setting.tarnell.time.sync.fail"));
    mainTableView_->reloadData();
}

int TarnellTimeSyncVC::numberOfRowsInSection(ui::TableView&, int)
{
    // No report yet and an empty report both give zero rows; the cell code relies on this when it
    // opens the optional without a check.
    return tarnellDevicesArray_ ? static_cast<int>(tarnellDevicesArray_->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> TarnellTimeSyncVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell("default");
    if (!cell)
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "default");
    const auto& device = (*tarnellDevicesArray_)[static_cast<size_t>(indexPath.row)];
    // A device without a name still gets a row, with blank text.
    cell->textLabel()->setText(device->name().value_or(""));
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    return cell;
}

void TarnellTimeSyncVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (!tarnellDevicesArray_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= tarnellDevicesArray_->size())
        return;
    // This holds its own reference to the device, so it stays alive even if a new report replaces
    // the list.
    const auto device = (*tarnellDevicesArray_)[static_cast<size_t>(indexPath.row)];
    scanTarnellLabel()->setText(
        PublicUtil::multiLanguageString("Setting.tarnell.time.synchronizing") + " " + device->name().value_or(""));
    bleScanner_->startConnectBleDevice(device);
}
