#pragma once

#include "platform/services/BluetoothCharacteristic.h"
#include "platform/services/BluetoothPeripheralDelegate.h"
#include "platform/services/BluetoothService.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class RunLoop;
}

namespace services {

class BluetoothCentral;

// A remote device as a central sees it. Its services and characteristics become known
// through discovery once connected; the answers come on its central's queue. Made by the
// simulated radio (BluetoothRadio), one per device.
class BluetoothPeripheral : public std::enable_shared_from_this<BluetoothPeripheral> {
public:
    enum class State { Disconnected, Connecting, Connected };

    const std::string& identifier() const { return identifier_; }
    // None when the device advertises no name.
    const std::optional<std::string>& name() const { return name_; }
    State state() const { return state_; }

    // Not owned.
    void setDelegate(BluetoothPeripheralDelegate* delegate) { delegate_ = delegate; }
    BluetoothPeripheralDelegate* delegate() const { return delegate_; }

    // Empty UUID lists ask for all.
    void discoverServices(const std::vector<std::string>& serviceUUIDs = {});
    void discoverCharacteristics(const std::vector<std::string>& uuids, const std::shared_ptr<BluetoothService>& service);
    void setNotifyValue(bool enabled, const std::shared_ptr<BluetoothCharacteristic>& characteristic);
    void readValue(const std::shared_ptr<BluetoothCharacteristic>& characteristic);
    const std::vector<std::shared_ptr<BluetoothService>>& services() const { return services_; }

    struct CharacteristicSpec {
        std::string uuid;
        unsigned properties = BluetoothCharacteristic::Read;
        std::string value;
    };
    struct ServiceSpec {
        std::string uuid;
        std::vector<CharacteristicSpec> characteristics;
    };
    BluetoothPeripheral(std::string identifier, std::optional<std::string> name, std::vector<ServiceSpec> services);

private:
    friend class BluetoothCentral;
    friend class BluetoothRadio;
    void post(std::function<void(BluetoothPeripheral&)> work);
    std::shared_ptr<BluetoothCharacteristic> characteristic(const std::string& uuid) const;

    std::string identifier_;
    std::optional<std::string> name_;
    std::vector<ServiceSpec> specs_;
    State state_ = State::Disconnected;
    BluetoothPeripheralDelegate* delegate_ = nullptr;
    std::vector<std::shared_ptr<BluetoothService>> services_;
    foundation::RunLoop* queue_ = nullptr; // the connecting central's
};

} // namespace services
