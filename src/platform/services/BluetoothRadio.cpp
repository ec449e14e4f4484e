/*
 * Keeps the simulated devices and the attached centrals, and carries events between them.
 * Advertisements, connection answers and lost links go straight to the central, while pushed
 * values go through the peripheral's queue to its delegate. Each device entry remembers, weakly,
 * the central that asked to connect, and that link decides who hears of a loss. A device must be
 * added before it can advertise, notify or answer a connection.
 */
#include "platform/services/BluetoothRadio.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cstdio>

namespace services {

namespace {
std::vector<std::string> serviceUUIDs(const BluetoothRadio::Device& device)
{
    std::vector<std::string> out;
    for (const auto& s : device.services)
        out.push_back(s.uuid);
    return out;
}
} // namespace

BluetoothRadio& BluetoothRadio::shared()
{
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static BluetoothRadio* radio = new BluetoothRadio();
    return *radio;
}

void BluetoothRadio::setState(BluetoothCentral::State state)
{
    if (state == state_)
        return;
    state_ = state;
    if (state != BluetoothCentral::State::PoweredOn)
        for (auto& entry : devices_)
            if (auto central = entry.connectedTo.lock()) {
                // The link is cleared before the central is told, so the entry is already free
                // while the central handles the loss.
                entry.connectedTo.reset();
                central->connectionLost(entry.peripheral, std::string("the radio is off"));
            }
    // Runs after the loop above, so a central hears of its lost links before it hears of the new
    // state.
    for (auto& weak : centrals_)
        if (auto central = weak.lock())
            central->radioStateChanged();
}

std::shared_ptr<BluetoothPeripheral> BluetoothRadio::addDevice(const Device& device)
{
    // The fixed part is 24 characters and the padded number 12, so with the terminator 37 of the
    // 40 bytes are used. The first device's identifier ends in 000000000001.
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", nextId_++);
    auto peripheral = std::make_shared<BluetoothPeripheral>(id, device.name, device.services);
    // Stored before advertising, because advertise looks the entry up and does nothing without it.
    devices_.push_back({peripheral, device, {}});
    advertise(peripheral);
    return peripheral;
}

void BluetoothRadio::advertise(const std::shared_ptr<BluetoothPeripheral>& peripheral)
{
    Entry* entry = find(peripheral.get());
    if (!entry || state_ != BluetoothCentral::State::PoweredOn)
        return;
    for (auto& weak : centrals_)
        if (auto central = weak.lock())
            central->advertisement(peripheral, entry->device.localName, entry->device.rssi, serviceUUIDs(entry->device));
}

void BluetoothRadio::scanStarted(BluetoothCentral& central)
{
    // Every device in range is heard once soon after a scan starts.
    for (auto& entry : devices_)
        central.advertisement(entry.peripheral, entry.device.localName, entry.device.rssi, serviceUUIDs(entry.device));
}

void BluetoothRadio::notify(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::string& characteristicUUID,
    const std::string& value)
{
    Entry* entry = find(peripheral.get());
    if (!entry)
        return;
    // Read by a later discovery too.
    for (auto& spec : peripheral->specs_)
        for (auto& c : spec.characteristics)
            if (c.uuid == characteristicUUID)
                c.value = value;
    // Null until discovery has made the characteristic; the new value then waits in the spec.
    auto characteristic = peripheral->characteristic(characteristicUUID);
    if (!characteristic || peripheral->state() != BluetoothPeripheral::State::Connected)
        return;
    // Stored without regard to a subscription, so a later readValue reports it.
    characteristic->value_ = value;
    if (!characteristic->isNotifying())
        return;
    peripheral->post([characteristic](BluetoothPeripheral& self) {
        // Asked again when the task runs, since a setNotifyValue queued earlier may have ended the
        // subscription by then.
        if (self.delegate_ && characteristic->isNotifying())
            self.delegate_->didUpdateValue(self, *characteristic, std::nullopt);
    });
}

void BluetoothRadio::dropConnection(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::string& error)
{
    Entry* entry = find(peripheral.get());
    if (!entry)
        return;
    // Taken before the reset, which would otherwise lose the central that has to be told.
    auto central = entry->connectedTo.lock();
    entry->connectedTo.reset();
    if (central && peripheral->state() != BluetoothPeripheral::State::Disconnected)
        central->connectionLost(peripheral, error);
}

void BluetoothRadio::connect(BluetoothCentral& central, const std::shared_ptr<BluetoothPeripheral>& peripheral)
{
    // Recorded before the lookup, so attempts on devices out of range are listed too.
    requests_.push_back(peripheral->identifier());
    Entry* entry = find(peripheral.get());
    if (!entry)
        return; // not in range: stays connecting
    // Set before the answer is chosen, so a Silent device's pending attempt can still be ended by
    // dropConnection or by switching the radio off.
    entry->connectedTo = central.weak_from_this();
    switch (entry->device.answer) {
    case Device::Answer::Connect:
        central.connectionFinished(peripheral, std::nullopt);
        break;
    case Device::Answer::Fail:
        // Cleared first, so no later loss is reported for a connection that never came about.
        entry->connectedTo.reset();
        central.connectionFinished(peripheral, entry->device.failure);
        break;
    case Device::Answer::Silent:
        break;
    }
}

void BluetoothRadio::cancel(BluetoothCentral&, const std::shared_ptr<BluetoothPeripheral>& peripheral)
{
    if (Entry* entry = find(peripheral.get()))
        entry->connectedTo.reset();
}

void BluetoothRadio::attach(const std::shared_ptr<BluetoothCentral>& central)
{
    // Drops centrals that are gone, so the list does not grow with dead entries.
    std::erase_if(centrals_, [](const auto& w) { return w.expired(); });
    centrals_.push_back(central);
}

void BluetoothRadio::detach(BluetoothCentral* central)
{
    std::erase_if(centrals_, [&](const auto& w) {
        auto c = w.lock();
        // A central already in its destructor can no longer be locked, so its entry is removed as
        // an expired one rather than by the pointer comparison.
        return !c || c.get() == central;
    });
}

// Compares addresses, not identifiers. The result points into devices_, so it must not be kept
// across addDevice or reset, which can move or destroy the entries.
BluetoothRadio::Entry* BluetoothRadio::find(const BluetoothPeripheral* peripheral)
{
    for (auto& entry : devices_)
        if (entry.peripheral.get() == peripheral)
            return &entry;
    return nullptr;
}

void BluetoothRadio::reset()
{
    // Assigned directly rather than through setState, so no central is told. Numbering restarts as
    // well, which makes identifiers repeatable from one test to the next.
    state_ = BluetoothCentral::State::PoweredOn;
    devices_.clear();
    centrals_.clear();
    requests_.clear();
    nextId_ = 1;
}

} // namespace services
