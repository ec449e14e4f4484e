#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace services {

class BluetoothCentral;
class BluetoothPeripheral;

// Told about the radio and the peripherals on the central's queue.
class BluetoothCentralDelegate {
public:
    virtual ~BluetoothCentralDelegate() = default;
    virtual void didUpdateState(BluetoothCentral& central) {}
    // advertisementData holds the advertised local name under "kCBAdvDataLocalName".
    virtual void didDiscoverPeripheral(BluetoothCentral& central, const std::shared_ptr<BluetoothPeripheral>& peripheral,
        const nlohmann::json& advertisementData, int rssi) {}
    virtual void didConnectPeripheral(BluetoothCentral& central, const std::shared_ptr<BluetoothPeripheral>& peripheral) {}
    virtual void didFailToConnectPeripheral(BluetoothCentral& central,
        const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::optional<std::string>& error) {}
    virtual void didDisconnectPeripheral(BluetoothCentral& central,
        const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::optional<std::string>& error) {}
};

} // namespace services
