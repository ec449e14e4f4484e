/*
 * Drives a Bluetooth central against a simulated radio and checks the order of what its delegate
 * hears. Scanner is delegate to both the central and the connected peripheral, and each callback
 * issues the next request, so one connect() leads on to services, characteristics and the
 * notification setting. Everything it hears becomes a string in one list that the tests compare.
 * Tests change the radio, pump the main run loop so the callbacks run, then look at that list. The
 * radio is a shared object, so the fixture resets it around each test.
 */
#include "support/RuntimeFixture.h"

#include "platform/services/BluetoothCentral.h"
#include "platform/services/BluetoothRadio.h"

#include <string>
#include <vector>

using namespace services;

namespace {

const char* kService = "DDDD4D86-502A-4F58-B747-347B186F6812";
const char* kNotify = "6A6201D6-CEAA-4714-8CF2-DBF471874321";

// A scanner like the accessory screen's: lists named devices, connects, subscribes to the
// notify characteristic and writes down everything it hears.
struct Scanner : BluetoothCentralDelegate, BluetoothPeripheralDelegate {
    std::vector<std::string> events;
    std::vector<std::shared_ptr<BluetoothPeripheral>> found;

    void didUpdateState(BluetoothCentral& central) override
    {
        // Every state other than PoweredOn is written down as "off".
        events.push_back(central.state() == BluetoothCentral::State::PoweredOn ? "on" : "off");
        // Scanning starts from the state callback, so a central created while the radio is off
        // begins to scan once it comes on. The true asks for repeated sightings, which the first
        // test counts on.
        if (central.state() == BluetoothCentral::State::PoweredOn)
            central.scanForPeripherals({}, true);
    }
    void didDiscoverPeripheral(BluetoothCentral&, const std::shared_ptr<BluetoothPeripheral>& p, const nlohmann::json& ad,
        int rssi) override
    {
        // The peripheral's name and the advertised local name are separate values: a device
        // without a name gives "seen (none) Tarnell".
        events.push_back("seen " + p->name().value_or("(none)") + " " + ad.value(BluetoothCentral::localNameKey, ""));
        // Repeated sightings add events but not entries here: three sightings of two devices leave
        // two in found.
        if (std::find(found.begin(), found.end(), p) == found.end())
            found.push_back(p);
    }
    void didConnectPeripheral(BluetoothCentral&, const std::shared_ptr<BluetoothPeripheral>& p) override
    {
        events.push_back("connected");
        // The delegate has to be in place before services are asked for, since the answers come to
        // it.
        p->setDelegate(this);
        p->discoverServices();
    }
    void didFailToConnectPeripheral(BluetoothCentral&, const std::shared_ptr<BluetoothPeripheral>&,
        const std::optional<std::string>& e) override
    {
        events.push_back("failed " + e.value_or(""));
    }
    void didDisconnectPeripheral(BluetoothCentral&, const std::shared_ptr<BluetoothPeripheral>&,
        const std::optional<std::string>& e) override
    {
        events.push_back("disconnected " + e.value_or(""));
    }
    void didDiscoverServices(BluetoothPeripheral& p, const std::optional<std::string>&) override
    {
        for (auto& s : p.services())
            p.discoverCharacteristics({}, s);
    }
    void didDiscoverCharacteristics(BluetoothPeripheral& p, BluetoothService& s, const std::optional<std::string>&) override
    {
        // The accessory's other service, 180A, comes through here as well and must not lead to a
        // subscription.
        if (s.uuid() != kService)
            return;
        for (auto& c : s.characteristics())
            if (c->uuid() == kNotify)
                p.setNotifyValue(true, c);
    }
    void didUpdateNotificationState(BluetoothPeripheral&, BluetoothCharacteristic& c, const std::optional<std::string>& e) override
    {
        // Error text is added after a space if there is one, so a plain success reads exactly
        // "notifying yes".
        events.push_back(std::string("notifying ") + (c.isNotifying() ? "yes" : "no") + (e ? " " + *e : ""));
    }
    void didUpdateValue(BluetoothPeripheral&, BluetoothCharacteristic& c, const std::optional<std::string>&) override
    {
        events.push_back("value " + c.value());
    }
};

class Bluetooth : public fenwa::test::RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Clears devices and recorded connection requests, so that a test can expect the exact
        // list of requests it made.
        BluetoothRadio::shared().reset();
    }
    void TearDown() override
    {
        BluetoothRadio::shared().reset();
        RuntimeFixture::TearDown();
    }
    void pump() { foundation::RunLoop::main().runPending(); }

    BluetoothRadio::Device accessory(std::optional<std::string> name)
    {
        // Describes a device with two services, of which the second holds the notify
        // characteristic with an empty value. The local name is the same for every device; the
        // name parameter tells them apart, and nullopt makes one without a name.
        BluetoothRadio::Device d;
        d.name = std::move(name);
        d.localName = "Tarnell";
        d.services = {{"180A", {{"2A29", BluetoothCharacteristic::Read, "maker"}}},
            {kService, {{kNotify, BluetoothCharacteristic::Notify | BluetoothCharacteristic::Read, ""}}}};
        return d;
    }
};

TEST_F(Bluetooth, ASimulatedAccessoryIsFoundConnectedAndNotifiesItsValue)
{
    auto& radio = BluetoothRadio::shared();
    // Set before the central exists, so that the first state the scanner hears is "off".
    radio.setState(BluetoothCentral::State::PoweredOff);
    Scanner scanner;
    auto central = BluetoothCentral::create(&scanner, foundation::RunLoop::main());
    auto device = radio.addDevice(accessory("Tarnell-12"));
    radio.addDevice(accessory(std::nullopt));
    pump();
    EXPECT_EQ(scanner.events, (std::vector<std::string>{"off"})); // no scan while off

    radio.setState(BluetoothCentral::State::PoweredOn);
    pump();
    // The radio is told to advertise a device already seen, which gives a third "seen" line but no
    // third entry in found.
    radio.advertise(device); // duplicates are reported
    pump();
    EXPECT_EQ(scanner.events, (std::vector<std::string>{"off", "on", "seen Tarnell-12 Tarnell", "seen (none) Tarnell",
                                  "seen Tarnell-12 Tarnell"}));
    ASSERT_EQ(scanner.found.size(), 2u);

    scanner.events.clear();
    central->stopScan();
    // With the scan stopped this advertisement must leave no trace: the list checked below begins
    // with "connected".
    radio.advertise(device);
    central->connect(device);
    // Each callback makes the request for the following stage, whose answer needs a later pass of
    // the loop, hence one pass per stage.
    for (int i = 0; i < 4; ++i)
        pump(); // connection, services, characteristics, notification state
    radio.notify(device, kNotify, "2026-12-26 12:00");
    pump();
    EXPECT_EQ(scanner.events, (std::vector<std::string>{"connected", "notifying yes", "value 2026-12-26 12:00"}));
    EXPECT_EQ(device->state(), BluetoothPeripheral::State::Connected);

    radio.dropConnection(device);
    // A value sent after the link is lost must not be delivered, so the disconnection stays the
    // last event.
    radio.notify(device, kNotify, "late");
    pump();
    EXPECT_EQ(scanner.events.back(), "disconnected link lost");
    EXPECT_EQ(radio.connectionRequests(), (std::vector<std::string>{device->identifier()}));
}

TEST_F(Bluetooth, FailedAndUnansweredConnections)
{
    auto& radio = BluetoothRadio::shared();
    Scanner scanner;
    auto central = BluetoothCentral::create(&scanner, foundation::RunLoop::main());
    auto failing = accessory("Tarnell-1");
    // The answer belongs to the device description and is set before addDevice takes it.
    failing.answer = BluetoothRadio::Device::Answer::Fail;
    auto silent = accessory("Tarnell-2");
    silent.answer = BluetoothRadio::Device::Answer::Silent;
    auto a = radio.addDevice(failing), b = radio.addDevice(silent);
    pump();
    scanner.events.clear();
    central->connect(a);
    central->connect(b);
    pump();
    EXPECT_EQ(scanner.events, (std::vector<std::string>{"failed connection failed"}));
    // A device that never answers produces no event and stays Connecting; pumping alone does not
    // end the attempt.
    EXPECT_EQ(b->state(), BluetoothPeripheral::State::Connecting);
    central->cancelPeripheralConnection(b); // the caller's own time limit
    pump();
    // A cancelled attempt reports a disconnection without an error, so nothing follows the space,
    // unlike "disconnected link lost" for a dropped link.
    EXPECT_EQ(scanner.events.back(), "disconnected ");
    EXPECT_EQ(b->state(), BluetoothPeripheral::State::Disconnected);
}

} // namespace
