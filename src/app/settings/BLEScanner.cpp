#include "app/settings/BLEScanner.h"

#include "components/QNLogWrapper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/BluetoothPeripheral.h"

#include <algorithm>

namespace {
std::shared_ptr<BLEScanner>& slot()
{
    static std::shared_ptr<BLEScanner> scanner;
    return scanner;
}
} // namespace

std::shared_ptr<BLEScanner> BLEScanner::getInstance()
{
    auto& scanner = slot();
    if (!scanner) {
        scanner = std::make_shared<BLEScanner>();
        scanner->central_ = services::BluetoothCentral::create(scanner.get(), foundation::RunLoop::main());
    }
    return scanner;
}

void BLEScanner::resetForTesting()
{
    slot().reset();
}

void BLEScanner::setBleScanDelegate(const std::shared_ptr<BLEScannerDelegate>& delegate)
{
    if (!delegate_.lock())
        delegate_ = delegate;
}

void BLEScanner::startScan()
{
    central_->scanForPeripherals({}, true);
}

void BLEScanner::stopScan()
{
    central_->stopScan();
}

void BLEScanner::startConnectBleDevice(const std::shared_ptr<services::BluetoothPeripheral>& peripheral)
{
    if (!peripheral)
        return;
    stopScan();
    peripheral_ = peripheral;
    const uint64_t attempt = ++attempt_;
    central_->connect(peripheral);
    std::weak_ptr<services::BluetoothCentral> central = central_;
    std::weak_ptr<services::BluetoothPeripheral> target = peripheral;
    // Only the attempt that armed the cut ends with it; a later choice keeps its own minute.
    foundation::dispatchMainAfter(kConnectionLimit, [this, central, target, attempt] {
        auto scanner = slot();
        auto radio = central.lock();
        auto device = target.lock();
        if (!scanner || scanner.get() != this || attempt != attempt_ || !radio || !device)
            return;
        radio->cancelPeripheralConnection(device);
    });
}

void BLEScanner::didUpdateState(services::BluetoothCentral& central)
{
    if (central.state() == services::BluetoothCentral::State::PoweredOn) {
        startScan();
        return;
    }
    QNLogWrapper::logInfo("Bluetooth state " + std::to_string(static_cast<int>(central.state())));
}

void BLEScanner::didDiscoverPeripheral(services::BluetoothCentral&,
    const std::shared_ptr<services::BluetoothPeripheral>& peripheral, const nlohmann::json&, int)
{
    const bool listed = std::any_of(devices_.begin(), devices_.end(),
        [&](const auto& known) { return known->identifier() == peripheral->identifier(); });
    if (!listed) {
        const auto& name = peripheral->name();
        if (!name || name->find(kNameMark) == std::string::npos)
            return;
        devices_.push_back(peripheral);
    }
    if (auto listener = delegate())
        listener->findBLEDevice(devices_);
}

void BLEScanner::didConnectPeripheral(services::BluetoothCentral&, const std::shared_ptr<services::BluetoothPeripheral>&)
{
    if (auto listener = delegate())
        listener->connect2DeivceResult(true);
}

void BLEScanner::didFailToConnectPeripheral(
    services::BluetoothCentral&, const std::shared_ptr<services::BluetoothPeripheral>&, const std::optional<std::string>&)
{
    if (auto listener = delegate())
        listener->connect2DeivceResult(false);
}
