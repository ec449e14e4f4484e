#pragma once

#include <memory>
#include <vector>

namespace services {
class BluetoothPeripheral;
}

// Reports of the accessory scanner, on the main queue.
class BLEScannerDelegate {
public:
    virtual ~BLEScannerDelegate() = default;
    // The whole list of accessories found so far, in order of discovery.
    virtual void findBLEDevice(const std::vector<std::shared_ptr<services::BluetoothPeripheral>>& devices) = 0;
    virtual void connect2DeivceResult(bool connected) = 0;
};
