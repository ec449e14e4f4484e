/*
 * Links a delegate to the shared simulated radio: requests go to the radio, and its answers come
 * back through the private methods, which post delegate calls to the central's queue. Power state
 * is read from the radio each time, while scan settings live here and connection state lives in
 * the peripheral. Posted work can run after things have changed, so discovery and connection
 * results check the current state again before they reach the delegate.
 */
#include "platform/services/BluetoothCentral.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/BluetoothRadio.h"

#include <algorithm>

namespace services {

std::shared_ptr<BluetoothCentral> BluetoothCentral::create(BluetoothCentralDelegate* delegate, foundation::RunLoop& queue)
{
    auto central = std::make_shared<BluetoothCentral>(delegate, queue);
    BluetoothRadio::shared().attach(central);
    // The first state report posts through weak_from_this(), which works only once a shared_ptr
    // owns the central, so this cannot move into the constructor.
    central->radioStateChanged();
    return central;
}

BluetoothCentral::BluetoothCentral(BluetoothCentralDelegate* delegate, foundation::RunLoop& queue)
    : delegate_(delegate), queue_(queue)
{
}

BluetoothCentral::~BluetoothCentral() { BluetoothRadio::shared().detach(this); }

BluetoothCentral::State BluetoothCentral::state() const { return BluetoothRadio::shared().state(); }

void BluetoothCentral::post(std::function<void(BluetoothCentral&)> work)
{
    // A weak reference keeps queued work from prolonging the central's life; if the central is
    // gone, the work is dropped.
    std::weak_ptr<BluetoothCentral> weak = weak_from_this();
    queue_.post([weak, work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

void BluetoothCentral::scanForPeripherals(const std::vector<std::string>& serviceUUIDs, bool allowDuplicates)
{
    if (state() != State::PoweredOn)
        return;
    scanning_ = true;
    allowDuplicates_ = allowDuplicates;
    scanUUIDs_ = serviceUUIDs;
    // A new scan forgets earlier sightings, so known peripherals are reported again. The scan
    // fields are set before the radio is told, because advertisement() ignores what arrives while
    // scanning_ is false.
    seenThisScan_.clear();
    BluetoothRadio::shared().scanStarted(*this);
}

void BluetoothCentral::stopScan() { scanning_ = false; }

void BluetoothCentral::connect(const std::shared_ptr<BluetoothPeripheral>& peripheral)
{
    if (!peripheral || state() != State::PoweredOn || peripheral->state() != BluetoothPeripheral::State::Disconnected)
        return;
    // Leaving Disconnected at once makes a repeated connect() a no-op, and connectionFinished()
    // accepts a result only in the Connecting state.
    peripheral->state_ = BluetoothPeripheral::State::Connecting;
    peripheral->queue_ = &queue_;
    BluetoothRadio::shared().connect(*this, peripheral);
}

void BluetoothCentral::cancelPeripheralConnection(const std::shared_ptr<BluetoothPeripheral>& peripheral)
{
    if (!peripheral || peripheral->state() == BluetoothPeripheral::State::Disconnected)
        return;
    BluetoothRadio::shared().cancel(*this, peripheral);
    // Sets Disconnected immediately, so a connection result still in the queue is ignored; the
    // delegate hears of a disconnection without an error.
    connectionLost(peripheral, std::nullopt);
}

void BluetoothCentral::radioStateChanged()
{
    if (state() != State::PoweredOn)
        scanning_ = false;
    post([](BluetoothCentral& self) {
        if (self.delegate_)
            self.delegate_->didUpdateState(self);
    });
}

void BluetoothCentral::advertisement(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::string& localName,
    int rssi, const std::vector<std::string>& serviceUUIDs)
{
    if (!scanning_)
        return;
    // One shared UUID is enough: a scan for A and B accepts a peripheral that advertises B and C.
    if (!scanUUIDs_.empty()
        && std::none_of(scanUUIDs_.begin(), scanUUIDs_.end(), [&](const std::string& u) {
               return std::find(serviceUUIDs.begin(), serviceUUIDs.end(), u) != serviceUUIDs.end();
           }))
        return;
    // insert() reports false for an identifier already seen. This follows the UUID filter, so a
    // rejected advertisement does not use up the peripheral's one report.
    if (!allowDuplicates_ && !seenThisScan_.insert(peripheral->identifier()).second)
        return;
    nlohmann::json data = nlohmann::json::object();
    if (!localName.empty())
        data[localNameKey] = localName;
    post([peripheral, data, rssi](BluetoothCentral& self) {
        // stopScan() or a power loss may come between posting and running, so the flag is tested
        // again.
        if (self.scanning_ && self.delegate_)
            self.delegate_->didDiscoverPeripheral(self, peripheral, data, rssi);
    });
}

void BluetoothCentral::connectionFinished(
    const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::optional<std::string>& error)
{
    post([peripheral, error](BluetoothCentral& self) {
        if (peripheral->state() != BluetoothPeripheral::State::Connecting)
            return; // cancelled in between
        peripheral->state_ = error ? BluetoothPeripheral::State::Disconnected : BluetoothPeripheral::State::Connected;
        if (!self.delegate_)
            return;
        if (error)
            self.delegate_->didFailToConnectPeripheral(self, peripheral, error);
        else
            self.delegate_->didConnectPeripheral(self, peripheral);
    });
}

void BluetoothCentral::connectionLost(const std::shared_ptr<BluetoothPeripheral>& peripheral, const std::optional<std::string>& error)
{
    // State and notification flags are cleared before posting, so they are already up to date when
    // the delegate is told.
    peripheral->state_ = BluetoothPeripheral::State::Disconnected;
    for (const auto& service : peripheral->services_)
        for (const auto& c : service->characteristics())
            c->notifying_ = false;
    post([peripheral, error](BluetoothCentral& self) {
        if (self.delegate_)
            self.delegate_->didDisconnectPeripheral(self, peripheral, error);
    });
}

} // namespace services
