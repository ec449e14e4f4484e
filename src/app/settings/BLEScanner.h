#pragma once

#include "app/settings/BLEScannerDelegate.h"
#include "platform/services/BluetoothCentral.h"

#include <cstdint>
#include <memory>
#include <vector>

// The one scanner of the process for the Bluetooth accessory: it lists every peripheral
// whose name contains "Tarnell" and connects to the one chosen, cutting that connection
// 60 s after it was asked for. Main thread.
class BLEScanner : public services::BluetoothCentralDelegate {
public:
    static constexpr const char* kNameMark = "Tarnell";
    static constexpr double kConnectionLimit = 60;

    static std::shared_ptr<BLEScanner> getInstance();

    // Kept weakly, and only when no delegate (still alive) is set.
    void setBleScanDelegate(const std::shared_ptr<BLEScannerDelegate>& delegate);
    void startScan();
    void stopScan();
    // Stops scanning, connects, and 60 s later cancels this attempt's connection, unless
    // another attempt has been made since.
    void startConnectBleDevice(const std::shared_ptr<services::BluetoothPeripheral>& peripheral);

    const std::vector<std::shared_ptr<services::BluetoothPeripheral>>& devices() const { return devices_; }
    const std::shared_ptr<services::BluetoothCentral>& central() const { return central_; }
    // A fresh scanner for the next getInstance (tests).
    static void resetForTesting();

    void didUpdateState(services::BluetoothCentral& central) override;
    void didDiscoverPeripheral(services::BluetoothCentral& central,
        const std::shared_ptr<services::BluetoothPeripheral>& peripheral, const nlohmann::json& advertisementData,
        int rssi) override;
    void didConnectPeripheral(
        services::BluetoothCentral& central, const std::shared_ptr<services::BluetoothPeripheral>& peripheral) override;
    void didFailToConnectPeripheral(services::BluetoothCentral& central,
        const std::shared_ptr<services::BluetoothPeripheral>& peripheral, const std::optional<std::string>& error) override;

private:
    std::shared_ptr<BLEScannerDelegate> delegate() const { return delegate_.lock(); }

    std::shared_ptr<services::BluetoothCentral> central_;
    std::weak_ptr<BLEScannerDelegate> delegate_;
    std::vector<std::shared_ptr<services::BluetoothPeripheral>> devices_;
    std::shared_ptr<services::BluetoothPeripheral> peripheral_;
    uint64_t attempt_ = 0;
};
