#pragma once

#include "platform/services/BluetoothCentral.h"
#include "platform/services/BluetoothPeripheral.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

// The simulated Bluetooth radio and the devices around it, for tests and the driver: the
// power state, peripherals that advertise, answer connections, expose services and notify
// values. Main thread.
class BluetoothRadio {
public:
    struct Device {
        std::optional<std::string> name; // none: advertises no name
        std::string localName; // the advertised local name; empty: none
        int rssi = -60;
        std::vector<BluetoothPeripheral::ServiceSpec> services;
        // How a connection attempt ends: connected, failed with this text, or never
        // answered (stays connecting until cancelled).
        enum class Answer { Connect, Fail, Silent } answer = Answer::Connect;
        std::string failure = "connection failed";
    };

    static BluetoothRadio& shared();

    BluetoothCentral::State state() const { return state_; }
    void setState(BluetoothCentral::State state);

    // Adds a device in range and advertising; it is seen by scans from now on. Returns it.
    std::shared_ptr<BluetoothPeripheral> addDevice(const Device& device);
    // One more advertisement from the device.
    void advertise(const std::shared_ptr<BluetoothPeripheral>& peripheral);
    // The device sends a new value of a characteristic; told to a subscriber.
    void notify(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::string& characteristicUUID,
        const std::string& value);
    // The link drops.
    void dropConnection(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::string& error = "link lost");

    // Connections that were asked for, by peripheral identifier, in order.
    const std::vector<std::string>& connectionRequests() const { return requests_; }
    void reset(); // powered on, no devices, no centrals

private:
    friend class BluetoothCentral;
    BluetoothRadio() = default;
    void attach(const std::shared_ptr<BluetoothCentral>& central);
    void detach(BluetoothCentral* central);
    void scanStarted(BluetoothCentral& central);
    void connect(BluetoothCentral& central, const std::shared_ptr<BluetoothPeripheral>& peripheral);
    void cancel(BluetoothCentral& central, const std::shared_ptr<BluetoothPeripheral>& peripheral);

    struct Entry {
        std::shared_ptr<BluetoothPeripheral> peripheral;
        Device device;
        std::weak_ptr<BluetoothCentral> connectedTo;
    };
    Entry* find(const BluetoothPeripheral* peripheral);

    BluetoothCentral::State state_ = BluetoothCentral::State::PoweredOn;
    std::vector<Entry> devices_;
    std::vector<std::weak_ptr<BluetoothCentral>> centrals_;
    std::vector<std::string> requests_;
    int nextId_ = 1;
};

} // namespace services
