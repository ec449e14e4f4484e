#pragma once

#include "app/settings/BLEScannerDelegate.h"
#include "platform/services/BluetoothCentral.h"

#include <cstdint>
#include <optional>
#include <string>
#include <memory>
#include <vector>

namespace ui {
class AlertView;
}

// The one scanner of the process for the Bluetooth accessory: it lists every peripheral
// whose name contains "Tarnell" and connects to the one chosen, cutting that connection
// 60 s after it was asked for. Main thread.
class BLEScanner : public services::BluetoothCentralDelegate, public services::BluetoothPeripheralDelegate {
public:
    static constexpr const char* kNameMark = "Tarnell";
    static constexpr double kConnectionLimit = 60;
    static constexpr const char* kServiceUUID = "DDDD4D86-502A-4F58-B747-347B186F6812";
    static constexpr const char* kNotifyUUID = "6A6201D6-CEAA-4714-8CF2-DBF471874321";
    // Longest notified text shown, in code points.
    static constexpr size_t kMessageLimit = 200;

    // The alert text of a notified value: the accessory's name and the text, cut to the
    // limit; none when the bytes are empty or not UTF-8.
    static std::optional<std::string> messageFor(const std::string& accessoryName, const std::string& bytes);

    static std::shared_ptr<BLEScanner> getInstance();

    // Kept weakly, and only when no delegate (still alive) is set.
    void setBleScanDelegate(const std::shared_ptr<BLEScannerDelegate>& delegate);
    void startScan();
    void stopScan();
    // Stops scanning, connects, and 60 s later cancels this attempt's connection, unless a
    // later attempt has been made to the same peripheral (that one's minute holds then).
    void startConnectBleDevice(const std::shared_ptr<services::BluetoothPeripheral>& peripheral);

    const std::vector<std::shared_ptr<services::BluetoothPeripheral>>& devices() const { return devices_; }
    const std::shared_ptr<services::BluetoothCentral>& central() const { return central_; }
    const std::shared_ptr<services::BluetoothPeripheral>& peripheral() const { return peripheral_; }
    // The local name of the last advertisement seen; empty when it had none.
    const std::string& serviceName() const { return serviceName_; }
    // The alert of the last notified text, while it is shown.
    const std::shared_ptr<ui::AlertView>& messageAlert() const { return messageAlert_; }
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
    void didDisconnectPeripheral(services::BluetoothCentral& central,
        const std::shared_ptr<services::BluetoothPeripheral>& peripheral, const std::optional<std::string>& error) override;

    void didDiscoverServices(services::BluetoothPeripheral& peripheral, const std::optional<std::string>& error) override;
    void didDiscoverCharacteristics(services::BluetoothPeripheral& peripheral, services::BluetoothService& service,
        const std::optional<std::string>& error) override;
    void didUpdateNotificationState(services::BluetoothPeripheral& peripheral,
        services::BluetoothCharacteristic& characteristic, const std::optional<std::string>& error) override;
    void didUpdateValue(services::BluetoothPeripheral& peripheral, services::BluetoothCharacteristic& characteristic,
        const std::optional<std::string>& error) override;

private:
    std::shared_ptr<BLEScannerDelegate> delegate() const { return delegate_.lock(); }

    std::shared_ptr<services::BluetoothCentral> central_;
    std::weak_ptr<BLEScannerDelegate> delegate_;
    std::vector<std::shared_ptr<services::BluetoothPeripheral>> devices_;
    std::shared_ptr<services::BluetoothPeripheral> peripheral_;
    uint64_t attempt_ = 0;
    std::string serviceName_;
    std::shared_ptr<ui::AlertView> messageAlert_;
};
