/*
 * Callback interface through which a peripheral's discovery, subscription and value results reach
 * its user. The callbacks have empty bodies, so an implementer overrides just the ones it needs.
 */
#pragma once

#include <optional>
#include <string>

namespace services {

class BluetoothCharacteristic;
class BluetoothPeripheral;
class BluetoothService;

// Told about a connected peripheral on its central's queue; errors as text.
class BluetoothPeripheralDelegate {
public:
    virtual ~BluetoothPeripheralDelegate() = default;
    virtual void didDiscoverServices(BluetoothPeripheral& peripheral, const std::optional<std::string>& error) {}
    virtual void didDiscoverCharacteristics(
        BluetoothPeripheral& peripheral, BluetoothService& service, const std::optional<std::string>& error) {}
    // When an error is given, the characteristic's isNotifying() still shows the state from before
    // the request.
    virtual void didUpdateNotificationState(
        BluetoothPeripheral& peripheral, BluetoothCharacteristic& characteristic, const std::optional<std::string>& error) {}
    // Serves both an answered readValue and a value pushed by the radio; pushed ones carry no
    // error.
    virtual void didUpdateValue(
        BluetoothPeripheral& peripheral, BluetoothCharacteristic& characteristic, const std::optional<std::string>& error) {}
};

} // namespace services
