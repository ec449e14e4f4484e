/*
 * Plays the device's side of discovery, subscription and reading, working from the specs given at
 * construction. Each request checks the connection, then posts its work to the queue, where the
 * result is stored and the delegate told. Calls build on each other: discoverServices fills the
 * services that discoverCharacteristics takes, and that in turn yields the characteristics for
 * setNotifyValue and readValue.
 */
#include "platform/services/BluetoothPeripheral.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace services {

namespace {
bool wanted(const std::vector<std::string>& uuids, const std::string& uuid)
{
    // An empty list matches every UUID, which is how a caller asks for all.
    return uuids.empty() || std::find(uuids.begin(), uuids.end(), uuid) != uuids.end();
}
} // namespace

BluetoothPeripheral::BluetoothPeripheral(std::string identifier, std::optional<std::string> name, std::vector<ServiceSpec> services)
    : identifier_(std::move(identifier)), name_(std::move(name)), specs_(std::move(services))
{
}

void BluetoothPeripheral::post(std::function<void(BluetoothPeripheral&)> work)
{
    // Without a queue the work is dropped, and no delegate call follows.
    if (!queue_)
        return;
    // The queued task holds a weak pointer, so pending work neither keeps the peripheral alive nor
    // runs after it is gone. This needs the peripheral to be owned by a shared_ptr; otherwise the
    // lock fails and the work is skipped.
    std::weak_ptr<BluetoothPeripheral> weak = weak_from_this();
    queue_->post([weak, work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

void BluetoothPeripheral::discoverServices(const std::vector<std::string>& serviceUUIDs)
{
    if (state_ != State::Connected)
        return;
    post([serviceUUIDs](BluetoothPeripheral& self) {
        // Checked again because the link can drop between the request and the moment the queue
        // runs it.
        if (self.state_ != State::Connected)
            return;
        for (const auto& spec : self.specs_) {
            // A service found earlier is kept, so pointers to it and the characteristics inside it
            // survive. With specs A and B, asking for A and later for all adds only B the second
            // time.
            bool known = std::any_of(self.services_.begin(), self.services_.end(), [&](auto& s) { return s->uuid() == spec.uuid; });
            if (!known && wanted(serviceUUIDs, spec.uuid))
                self.services_.push_back(std::make_shared<BluetoothService>(spec.uuid));
        }
        // Told even when nothing new was added, so a repeated discovery still gets an answer.
        if (self.delegate_)
            self.delegate_->didDiscoverServices(self, std::nullopt);
    });
}

void BluetoothPeripheral::discoverCharacteristics(const std::vector<std::string>& uuids, const std::shared_ptr<BluetoothService>& service)
{
    if (state_ != State::Connected || !service)
        return;
    post([uuids, service](BluetoothPeripheral& self) {
        if (self.state_ != State::Connected)
            return;
        for (const auto& spec : self.specs_) {
            if (spec.uuid != service->uuid())
                continue;
            for (const auto& c : spec.characteristics) {
                auto& list = service->characteristics_;
                bool known = std::any_of(list.begin(), list.end(), [&](auto& k) { return k->uuid() == c.uuid; });
                if (known || !wanted(uuids, c.uuid))
                    continue;
                // Starts with the spec's current value, which BluetoothRadio::notify may have
                // changed since the device was added.
                auto characteristic = std::make_shared<BluetoothCharacteristic>(c.uuid, c.properties, c.value);
                characteristic->service_ = service;
                list.push_back(characteristic);
            }
        }
        if (self.delegate_)
            self.delegate_->didDiscoverCharacteristics(self, *service, std::nullopt);
    });
}

void BluetoothPeripheral::setNotifyValue(bool enabled, const std::shared_ptr<BluetoothCharacteristic>& characteristic)
{
    if (state_ != State::Connected || !characteristic)
        return;
    post([enabled, characteristic](BluetoothPeripheral& self) {
        std::optional<std::string> error;
        // On this error the subscription flag keeps its old value. Properties of 0x02 give 0x02 &
        // 0x10 = 0, so such a characteristic is refused.
        if (!(characteristic->properties() & BluetoothCharacteristic::Notify))
            error = "the characteristic does not notify";
        else
            characteristic->notifying_ = enabled;
        if (self.delegate_)
            self.delegate_->didUpdateNotificationState(self, *characteristic, error);
    });
}

void BluetoothPeripheral::readValue(const std::shared_ptr<BluetoothCharacteristic>& characteristic)
{
    if (state_ != State::Connected || !characteristic)
        return;
    post([characteristic](BluetoothPeripheral& self) {
        std::optional<std::string> error;
        if (!(characteristic->properties() & BluetoothCharacteristic::Read))
            error = "the characteristic cannot be read";
        // The bytes are not passed along; the delegate takes them from the characteristic's
        // value().
        if (self.delegate_)
            self.delegate_->didUpdateValue(self, *characteristic, error);
    });
}

std::shared_ptr<BluetoothCharacteristic> BluetoothPeripheral::characteristic(const std::string& uuid) const
{
    // Looks only through what has been discovered, so a UUID that exists just in the specs gives
    // null. The first match wins.
    for (const auto& service : services_)
        for (const auto& c : service->characteristics())
            if (c->uuid() == uuid)
                return c;
    return nullptr;
}

} // namespace services
