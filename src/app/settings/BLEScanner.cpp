/*
 * Runs the Bluetooth accessory from search to message, driven by the callbacks of the central and
 * the chosen peripheral. Power-on starts the scan, discoveries fill the device list and go to the
 * listener, and choosing a device stops the scan and connects. From there each callback asks for
 * the next step: services, the notify characteristic, the subscription, then a first read. A
 * received value is checked as UTF-8 and shown in an alert. The one shared scanner must outlive
 * its use as a plain-pointer delegate.
 */
#include "app/settings/BLEScanner.h"

#include "components/QNLogWrapper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/BluetoothPeripheral.h"
#include "platform/ui/AlertView.h"

#include <algorithm>

namespace {
// Returned by reference so that getInstance can fill the slot, resetForTesting can empty it, and
// the connection timer can check which scanner is current.
std::shared_ptr<BLEScanner>& slot()
{
    static std::shared_ptr<BLEScanner> scanner;
    return scanner;
}
void console(const std::string& line) { QNLogWrapper::logInfo(line); }

// The length of the valid UTF-8 sequence starting at i, or 0.
size_t sequenceLength(const std::string& s, size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t length = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    if (lead < 0x80)
        return 1;
    // The lead byte gives the length, the smallest code point that needs that length, and the
    // first payload bits. For E2 82 AC that is 3, 0x800 and 2; the loop then makes 130 and 8364,
    // which is U+20AC.
    if ((lead & 0xE0) == 0xC0)
        length = 2, min = 0x80, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, min = 0x800, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, min = 0x10000, cp = lead & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the text is invalid, and the loop below must not read past
    // it.
    if (i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives 0, below 0x80), values past the Unicode range and the
    // surrogates, none of which is valid UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::optional<std::string> BLEScanner::messageFor(const std::string& accessoryName, const std::string& bytes)
{
    std::string text;
    size_t codePoints = 0;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = sequenceLength(bytes, i);
        if (length == 0)
            return std::nullopt;
        // Shown as plain text: control characters other than line breaks become spaces.
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Past the limit the loop goes on without appending, so a bad byte further on still
        // rejects the whole text and the count shows whether something was cut. With 200 code
        // points the text is complete; with 201 the last is dropped and an ellipsis added.
        if (codePoints < kMessageLimit)
            text += (length == 1 && (c < 0x20 || c == 0x7F) && c != '\n') ? std::string(" ") : bytes.substr(i, length);
        ++codePoints;
        i += length;
    }
    if (text.empty())
        return std::nullopt;
    if (codePoints > kMessageLimit)
        text += "…";
    return accessoryName + ": " + text;
}

std::shared_ptr<BLEScanner> BLEScanner::getInstance()
{
    auto& scanner = slot();
    if (!scanner) {
        // The scanner comes first because the central is given its plain pointer as delegate.
        scanner = std::make_shared<BLEScanner>();
        scanner->central_ = services::BluetoothCentral::create(scanner.get(), foundation::RunLoop::main());
    }
    return scanner;
}

void BLEScanner::resetForTesting()
{
    if (auto& scanner = slot()) {
        // The peripherals may outlive the scanner and hold it as a plain pointer, so it is taken
        // out before the release; a delegate set by someone else stays.
        for (const auto& device : scanner->devices_)
            if (device->delegate() == scanner.get())
                device->setDelegate(nullptr);
    }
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
    // The number is copied into the timer below, which compares it with the current one to tell
    // whether another attempt followed.
    const uint64_t attempt = ++attempt_;
    console("开始连接blueServer:" + peripheral->name().value_or(peripheral->identifier()));
    central_->connect(peripheral);
    // Weak references keep the pending timer from holding the central or the peripheral alive for
    // the whole minute.
    std::weak_ptr<services::BluetoothCentral> central = central_;
    std::weak_ptr<services::BluetoothPeripheral> target = peripheral;
    // Only the attempt that armed the cut ends with it; a later choice keeps its own minute.
    foundation::dispatchMainAfter(kConnectionLimit, [this, central, target, attempt] {
        // The captured this may be gone by now, so it is compared with the slot before any member
        // is read; the local shared pointer then keeps the scanner alive through the block.
        auto scanner = slot();
        auto radio = central.lock();
        auto device = target.lock();
        if (!scanner || scanner.get() != this || !radio || !device)
            return;
        // Choosing A twice makes the first timer see attempt 2 on the same device and leave it to
        // the second. Choosing A and then B lets the first timer still cut A.
        if (attempt != attempt_ && peripheral_ == device)
            return;
        radio->cancelPeripheralConnection(device);
    });
}

void BLEScanner::didUpdateState(services::BluetoothCentral& central)
{
    static const char* const lines[] = {
        "State unknown, update imminent.",
        "The connection with the system service was momentarily lost, update imminent.",
        "The platform doesn't support the Bluetooth Low Energy Central/Client role.",
        "The application is not authorized to use the Bluetooth Low Energy Central/Client role.",
        "Bluetooth is currently powered off.",
        "可用，现在可以搜索blueServer了",
    };
    // The state's integer value is the index, so the lines must stay in the enum's order; a value
    // outside 0 to 5 logs nothing.
    const int state = static_cast<int>(central.state());
    if (state >= 0 && state < 6)
        console(lines[state]);
    if (central.state() == services::BluetoothCentral::State::PoweredOn)
        startScan();
}

void BLEScanner::didDiscoverPeripheral(services::BluetoothCentral&,
    const std::shared_ptr<services::BluetoothPeripheral>& peripheral, const nlohmann::json& advertisementData, int)
{
    console("找到了服务:" + advertisementData.dump() + ",设备名称:" + peripheral->name().value_or(""));
    const auto local = advertisementData.find(services::BluetoothCentral::localNameKey);
    serviceName_ = local != advertisementData.end() && local->is_string() ? local->get<std::string>() : std::string();
    // A listed peripheral skips the name check, and the listener gets the list again even though
    // it has not grown.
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

void BLEScanner::didConnectPeripheral(services::BluetoothCentral&, const std::shared_ptr<services::BluetoothPeripheral>& peripheral)
{
    console("连接成功,进一步获取peripheral的service");
    if (auto listener = delegate())
        listener->connect2DeivceResult(true);
    if (peripheral) {
        // The delegate must be set before the request, since the discovered services are reported
        // to it.
        peripheral->setDelegate(this);
        peripheral->discoverServices();
    }
}

void BLEScanner::didFailToConnectPeripheral(
    services::BluetoothCentral&, const std::shared_ptr<services::BluetoothPeripheral>&, const std::optional<std::string>& error)
{
    console("连接失败,error = " + error.value_or(""));
    if (auto listener = delegate())
        listener->connect2DeivceResult(false);
}

void BLEScanner::didDisconnectPeripheral(
    services::BluetoothCentral&, const std::shared_ptr<services::BluetoothPeripheral>&, const std::optional<std::string>& error)
{
    // The chosen peripheral and the device list are kept, and no new connection is tried.
    console("失去连接,error = " + error.value_or(""));
}

void BLEScanner::didDiscoverServices(services::BluetoothPeripheral& peripheral, const std::optional<std::string>& error)
{
    if (error) {
        console(std::string("didDiscoverServices,error=") + *error);
        return;
    }
    for (const auto& service : peripheral.services()) {
        console("发现UUID=" + service->uuid() + "的服务");
        console("开始检测这个服务的特征码...");
        if (service->uuid() == kServiceUUID)
            peripheral.discoverCharacteristics({ kNotifyUUID }, service);
    }
}

void BLEScanner::didDiscoverCharacteristics(
    services::BluetoothPeripheral& peripheral, services::BluetoothService& service, const std::optional<std::string>& error)
{
    if (error) {
        console(std::string("didDiscoverCharacteristics,") + *error);
        return;
    }
    if (service.uuid() != kServiceUUID)
        return;
    // Subscribing continues in didUpdateNotificationState.
    for (const auto& characteristic : service.characteristics())
        if (characteristic->uuid() == kNotifyUUID)
            peripheral.setNotifyValue(true, characteristic);
}

void BLEScanner::didUpdateNotificationState(
    services::BluetoothPeripheral& peripheral, services::BluetoothCharacteristic& characteristic, const std::optional<std::string>& error)
{
    // An error is just logged; whether the characteristic is notifying decides what follows.
    if (error)
        console(std::string("didUpdateNotificationState,") + *error);
    if (characteristic.uuid() != kNotifyUUID)
        return;
    if (characteristic.isNotifying()) {
        console("Notification began on " + characteristic.uuid());
        // The callback passes a plain reference while readValue is given the shared pointer, so
        // the same object is looked up by its address.
        for (const auto& service : peripheral.services())
            for (const auto& known : service->characteristics())
                if (known.get() == &characteristic)
                    peripheral.readValue(known);
    } else {
        console("Notification stopped on " + characteristic.uuid() + " Disconnecting");
        if (peripheral_)
            central_->cancelPeripheralConnection(peripheral_);
    }
}

void BLEScanner::didUpdateValue(
    services::BluetoothPeripheral& peripheral, services::BluetoothCharacteristic& characteristic, const std::optional<std::string>&)
{
    console("peripheral = " + peripheral.identifier() + ",didUpdateValue");
    // An unnamed peripheral appears under the name mark, so "hi" reads "Tarnell: hi". Empty or
    // invalid bytes leave an earlier alert in place.
    const auto message = messageFor(peripheral.name().value_or(kNameMark), characteristic.value());
    if (!message)
        return;
    messageAlert_ = std::make_shared<ui::AlertView>("收到新消息", *message, nullptr, "取消", std::vector<std::string> { "看看" });
    messageAlert_->show();
}
