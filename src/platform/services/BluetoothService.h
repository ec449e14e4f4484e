#pragma once

#include "platform/services/BluetoothCharacteristic.h"

#include <memory>
#include <string>
#include <vector>

namespace services {

// A service of a peripheral. Its characteristics are known once discovered.
class BluetoothService {
public:
    explicit BluetoothService(std::string uuid) : uuid_(std::move(uuid)) {}
    const std::string& uuid() const { return uuid_; }
    const std::vector<std::shared_ptr<BluetoothCharacteristic>>& characteristics() const { return characteristics_; }

private:
    friend class BluetoothPeripheral;
    std::string uuid_;
    std::vector<std::shared_ptr<BluetoothCharacteristic>> characteristics_;
};

} // namespace services
