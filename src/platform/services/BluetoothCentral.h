#pragma once

#include "platform/services/BluetoothCentralDelegate.h"
#include "platform/services/BluetoothPeripheral.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace foundation {
class RunLoop;
}

namespace services {

// The Bluetooth LE central role over the simulated radio (BluetoothRadio): it reports the
// radio's power state, scans for advertising peripherals and connects to them, telling its
// delegate on its queue. Made and used on that queue's thread.
class BluetoothCentral : public std::enable_shared_from_this<BluetoothCentral> {
public:
    enum class State { Unknown, Resetting, Unsupported, Unauthorized, PoweredOff, PoweredOn };
    static constexpr const char* localNameKey = "kCBAdvDataLocalName";

    // The delegate (not owned) hears the power state soon after the central is made.
    static std::shared_ptr<BluetoothCentral> create(BluetoothCentralDelegate* delegate, foundation::RunLoop& queue);
    ~BluetoothCentral();

    State state() const;
    void setDelegate(BluetoothCentralDelegate* delegate) { delegate_ = delegate; }
    BluetoothCentralDelegate* delegate() const { return delegate_; }

    // Only while powered on. No UUIDs: every peripheral; with duplicates allowed each
    // advertisement is reported, else each peripheral once per scan.
    void scanForPeripherals(const std::vector<std::string>& serviceUUIDs = {}, bool allowDuplicates = false);
    void stopScan();
    bool isScanning() const { return scanning_; }
    void connect(const std::shared_ptr<BluetoothPeripheral>& peripheral);
    void cancelPeripheralConnection(const std::shared_ptr<BluetoothPeripheral>& peripheral);

    BluetoothCentral(BluetoothCentralDelegate* delegate, foundation::RunLoop& queue);

private:
    friend class BluetoothRadio;
    void post(std::function<void(BluetoothCentral&)> work);
    // From the radio.
    void radioStateChanged();
    void advertisement(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::string& localName, int rssi,
        const std::vector<std::string>& serviceUUIDs);
    void connectionFinished(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::optional<std::string>& error);
    void connectionLost(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::optional<std::string>& error);

    BluetoothCentralDelegate* delegate_;
    foundation::RunLoop& queue_;
    bool scanning_ = false;
    bool allowDuplicates_ = false;
    std::vector<std::string> scanUUIDs_;
    std::set<std::string> seenThisScan_;
};

} // namespace services
