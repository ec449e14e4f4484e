/*
 * Exercises the time synchronising screen and the scanner behind it against a simulated Bluetooth
 * radio. Opening the screen starts a scan; pumping the run loop then delivers discoveries and
 * connection answers from the radio to the scanner and on to the screen. Each connection attempt
 * arms a cut after one minute, which the tests reach by advancing the clock. Radio and scanner are
 * shared instances, so both are reset before and after each test.
 */
#include "app/ShellScreenFixture.h"

#include "app/settings/BLEScanner.h"
#include "app/settings/TarnellTimeSyncVC.h"
#include "components/PublicUtil.h"
#include "platform/services/BluetoothRadio.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using services::BluetoothPeripheral;
using services::BluetoothRadio;

namespace {

class AccessoryTest : public fenwa::test::ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        BluetoothRadio::shared().reset();
        BLEScanner::resetForTesting();
    }
    // Reverses the order of SetUp: the scanner uses the radio, so it is cleared first.
    void TearDown() override
    {
        BLEScanner::resetForTesting();
        BluetoothRadio::shared().reset();
        ShellScreenFixture::TearDown();
    }
    // Puts a device on the simulated radio; without a name it advertises none. The answer settles
    // in advance whether a later connection attempt succeeds or fails.
    static std::shared_ptr<BluetoothPeripheral> device(std::optional<std::string> name,
        BluetoothRadio::Device::Answer answer = BluetoothRadio::Device::Answer::Connect)
    {
        BluetoothRadio::Device spec;
        spec.name = std::move(name);
        spec.answer = answer;
        return BluetoothRadio::shared().addDevice(spec);
    }
    // The pump delivers the discoveries, so devices added before this call are already listed when
    // it returns.
    std::shared_ptr<TarnellTimeSyncVC> open()
    {
        auto screen = std::make_shared<TarnellTimeSyncVC>();
        show(screen);
        uitest::pump();
        return screen;
    }
    // An array that was never filled reads as an empty list here. A test that has to tell the two
    // apart asks the screen's array itself.
    static std::vector<std::string> listed(TarnellTimeSyncVC& screen)
    {
        std::vector<std::string> names;
        for (const auto& p : screen.tarnellDevicesArray().value_or(std::vector<std::shared_ptr<BluetoothPeripheral>> {}))
            names.push_back(p->name().value_or(""));
        return names;
    }
    static std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }
};

TEST_F(AccessoryTest, OnlyNamedAccessoriesAreListedOnceEach)
{
    auto first = device("Tarnell-01");
    device(std::nullopt);
    device("Headset");
    auto screen = open();
    EXPECT_EQ(screen->scanTarnellLabel()->text(), "正在搜索Tarnell设备...");
    // The device was already found when the screen opened, so both of these are repeats and must
    // not add a row.
    BluetoothRadio::shared().advertise(first);
    BluetoothRadio::shared().advertise(first);
    // Added while the scan is running, so it is found without reopening the screen. The product
    // name may stand in the middle of the device's name.
    device("My Tarnell 2");
    uitest::pump();
    EXPECT_EQ(listed(*screen), (std::vector<std::string> { "Tarnell-01", "My Tarnell 2" }));
    EXPECT_EQ(screen->numberOfRowsInSection(*screen->mainTableView(), 0), 2);
}

TEST_F(AccessoryTest, ChoosingAnAccessoryConnectsAndReportsTheOutcome)
{
    device("Tarnell-01");
    device("Tarnell-02", BluetoothRadio::Device::Answer::Fail);
    auto screen = open();
    ASSERT_EQ(listed(*screen).size(), 2u);

    // The status line changes and the scan stops within this call. The radio's answer needs the
    // pump further down, so the text in between is that of an attempt still under way.
    screen->didSelectRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(screen->scanTarnellLabel()->text(), text("Setting.tarnell.time.synchronizing") + " Tarnell-02");
    EXPECT_FALSE(BLEScanner::getInstance()->central()->isScanning());
    uitest::pump();
    EXPECT_EQ(screen->scanTarnellLabel()->text(), text("Setting.tarnell.time.sync.fail"));

    // The success message reports the connection; nothing is written to the accessory.
    screen->didSelectRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(0, 0));
    uitest::pump();
    EXPECT_EQ(screen->scanTarnellLabel()->text(), text("Setting.tarnell.time.sync.success"));
    EXPECT_EQ(BLEScanner::getInstance()->devices()[0]->state(), BluetoothPeripheral::State::Connected);
}

// Counted from the first choice, the second one comes at 30 seconds. At 61 the first cut, due at
// 60, has passed and must not have touched Tarnell-02; at 90 that accessory's own cut ends its
// connection.
TEST_F(AccessoryTest, TheMinuteCutEndsOnlyTheAttemptThatArmedIt)
{
    auto first = device("Tarnell-01");
    auto second = device("Tarnell-02");
    auto screen = open();
    screen->didSelectRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(0, 0));
    uitest::pump();
    advance(30);
    uitest::pump();
    screen->didSelectRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(1, 0));
    uitest::pump();
    ASSERT_EQ(second->state(), BluetoothPeripheral::State::Connected);

    advance(31); // the first attempt's minute is over
    uitest::pump();
    EXPECT_EQ(second->state(), BluetoothPeripheral::State::Connected);
    advance(29); // the second one's
    uitest::pump();
    EXPECT_EQ(second->state(), BluetoothPeripheral::State::Disconnected);
    // No report reaches the screen: the status line keeps its last text.
    EXPECT_EQ(screen->scanTarnellLabel()->text(), text("Setting.tarnell.time.sync.success"));
}

TEST_F(AccessoryTest, LeavingStopsTheScanAndASecondScreenHearsNothing)
{
    device("Tarnell-01");
    auto screen = open();
    auto other = std::make_shared<TarnellTimeSyncVC>();
    // Loads the second screen's view without pushing it. The scanner goes on reporting to the
    // first screen, so this one's array stays without a value, which is not the same as an empty
    // list.
    other->view();
    uitest::pump();
    EXPECT_FALSE(other->tarnellDevicesArray().has_value());
    navigation->popViewController(false);
    uitest::pump();
    EXPECT_FALSE(BLEScanner::getInstance()->central()->isScanning());
}

TEST_F(AccessoryTest, PoweringOnStartsTheScanWithoutReopening)
{
    BluetoothRadio::shared().setState(services::BluetoothCentral::State::PoweredOff);
    device("Tarnell-01");
    auto screen = open();
    EXPECT_TRUE(listed(*screen).empty());
    // Nothing but this change and a pump lies between the empty list and the filled one, so the
    // scan is started by the radio's state report.
    BluetoothRadio::shared().setState(services::BluetoothCentral::State::PoweredOn);
    uitest::pump();
    EXPECT_EQ(listed(*screen), (std::vector<std::string> { "Tarnell-01" }));
}

TEST_F(AccessoryTest, NameMatchIsCaseSensitiveAndNeedsAName)
{
    // "Tarnell" may stand anywhere in the name, so "xTarnell" counts. "tarnell-12" fails on the
    // case of its first letter and "Tarnel" lacks the last one.
    const struct {
        std::optional<std::string> name;
        bool listed;
    } cases[] = {
        { "Tarnell-12", true }, { "tarnell-12", false }, { std::nullopt, false }, { "xTarnell", true }, { "Tarnel", false },
    };
    auto screen = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.value_or("(none)"));
        // Devices from earlier cases stay in the list, so each case is measured by how much the
        // count grows.
        const size_t before = BLEScanner::getInstance()->devices().size();
        device(c.name);
        uitest::pump();
        EXPECT_EQ(BLEScanner::getInstance()->devices().size(), before + (c.listed ? 1 : 0));
    }
}

TEST_F(AccessoryTest, FirstCutEndsTheFirstConnectionNotTheSecond)
{
    auto first = device("Tarnell-01");
    auto second = device("Tarnell-02");
    auto screen = open();
    auto scanner = BLEScanner::getInstance();
    // Goes to the scanner directly instead of through the screen. Both accessories are then
    // connected at the same time, and each cut has to find its own.
    scanner->startConnectBleDevice(first);
    uitest::pump();
    advance(30);
    scanner->startConnectBleDevice(second);
    uitest::pump();
    ASSERT_EQ(first->state(), BluetoothPeripheral::State::Connected);
    advance(31);
    uitest::pump();
    EXPECT_EQ(first->state(), BluetoothPeripheral::State::Disconnected);
    EXPECT_EQ(second->state(), BluetoothPeripheral::State::Connected);

    // A second attempt on the same accessory keeps its own minute.
    scanner->startConnectBleDevice(second);
    uitest::pump();
    advance(31); // the earlier attempt's minute on it is over
    uitest::pump();
    EXPECT_EQ(second->state(), BluetoothPeripheral::State::Connected);
    // This is 122 seconds after the start. The second attempt on this accessory was made at 61, so
    // its minute ended at 121.
    advance(30);
    uitest::pump();
    EXPECT_EQ(second->state(), BluetoothPeripheral::State::Disconnected);
}

TEST_F(AccessoryTest, NotifiedTextsAreShownPlainCappedAndNamed)
{
    // Bytes that are not valid UTF-8 give no message at all, and neither does an empty value. The
    // escape character becomes a space while the printable rest of its sequence stays. Text is cut
    // at 200 characters, so 250 of them give 200 and an ellipsis.
    const struct {
        std::string bytes;
        std::optional<std::string> shown;
    } cases[] = {
        { "12:30", "Tarnell-01: 12:30" },
        { "\xE6\x97\xB6\xE9\x97\xB4", "Tarnell-01: 时间" },
        { "", std::nullopt },
        { "\xC3\x28", std::nullopt }, // broken sequence
        { "\xED\xA0\x80", std::nullopt }, // a surrogate
        { "\xC0\xAF", std::nullopt }, // overlong
        { "a\x1B[2Jb", "Tarnell-01: a [2Jb" },
        { std::string(250, 'x'), "Tarnell-01: " + std::string(200, 'x') + "…" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BLEScanner::messageFor("Tarnell-01", c.bytes), c.shown) << c.bytes.size();

    // Through the radio: connect, subscribe, one value.
    BluetoothRadio::Device spec;
    spec.name = "Tarnell-01";
    // Differs from the name on purpose of the checks below: the scanner's service name takes the
    // local name, while the message is headed by the device name.
    spec.localName = "TN";
    spec.services = { { BLEScanner::kServiceUUID,
        { { BLEScanner::kNotifyUUID, services::BluetoothCharacteristic::Read | services::BluetoothCharacteristic::Notify, "" } } } };
    auto accessory = BluetoothRadio::shared().addDevice(spec);
    auto screen = open();
    auto scanner = BLEScanner::getInstance();
    EXPECT_EQ(scanner->serviceName(), "TN");
    scanner->startConnectBleDevice(accessory);
    // Pumped twice so that the steps queued by the connection itself also run before a value is
    // sent.
    uitest::pump();
    uitest::pump();
    BluetoothRadio::shared().notify(accessory, BLEScanner::kNotifyUUID, "08:15");
    uitest::pump();
    ASSERT_NE(scanner->messageAlert(), nullptr);
    EXPECT_EQ(scanner->messageAlert()->title(), "收到新消息");
    EXPECT_EQ(scanner->messageAlert()->message(), "Tarnell-01: 08:15");
    auto shown = scanner->messageAlert();
    // The byte FF cannot occur in UTF-8, so this value is dropped. Comparing pointers shows that
    // the earlier alert was not replaced.
    BluetoothRadio::shared().notify(accessory, BLEScanner::kNotifyUUID, "\xFF");
    uitest::pump();
    EXPECT_EQ(scanner->messageAlert(), shown);
}

} // namespace
