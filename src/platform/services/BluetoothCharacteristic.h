/*
 * Carries one characteristic's UUID, property bits, bytes and subscription flag. Other code reads
 * them through the accessors, while the befriended peripheral and radio write the private fields
 * during discovery, subscription and value changes.
 */
#pragma once

#include <memory>
#include <string>

namespace services {

class BluetoothService;

// A value of a peripheral's service, identified by its UUID; its value is raw bytes.
class BluetoothCharacteristic {
public:
    // Bits combined with | and tested with &: Read and Notify together give 0x02 | 0x10 = 0x12.
    enum Property : unsigned { Read = 0x02, Write = 0x08, Notify = 0x10 };

    BluetoothCharacteristic(std::string uuid, unsigned properties, std::string value = {})
        : uuid_(std::move(uuid)), properties_(properties), value_(std::move(value))
    {
    }
    const std::string& uuid() const { return uuid_; }
    unsigned properties() const { return properties_; }
    const std::string& value() const { return value_; }
    bool isNotifying() const { return notifying_; }
    std::shared_ptr<BluetoothService> service() const { return service_.lock(); }

private:
    friend class BluetoothCentral;
    friend class BluetoothPeripheral;
    friend class BluetoothRadio;
    std::string uuid_;
    unsigned properties_;
    std::string value_;
    bool notifying_ = false;
    // Weak because the service owns its characteristics; a strong pointer back would form a cycle
    // that is never freed.
    std::weak_ptr<BluetoothService> service_;
};

} // namespace services
