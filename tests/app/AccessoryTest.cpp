#include "app/ShellScreenFixture.h"

#include "app/settings/BLEScanner.h"
#include "app/settings/TarnellTimeSyncVC.h"
#include "components/PublicUtil.h"
#include "platform/services/BluetoothRadio.h"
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
    void TearDown() override
    {
        BLEScanner::resetForTesting();
        BluetoothRadio::shared().reset();
        ShellScreenFixture::TearDown();
    }
    static std::shared_ptr<BluetoothPeripheral> device(std::optional<std::string> name,
        BluetoothRadio::Device::Answer answer = BluetoothRadio::Device::Answer::Connect)
    {
        BluetoothRadio::Device spec;
        spec.name = std::move(name);
        spec.answer = answer;
        return BluetoothRadio::shared().addDevice(spec);
    }
    std::shared_ptr<TarnellTimeSyncVC> open()
    {
        auto screen = std::make_shared<TarnellTimeSyncVC>();
        show(screen);
        uitest::pump();
        return screen;
    }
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
    BluetoothRadio::shared().advertise(first);
    BluetoothRadio::shared().advertise(first);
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
    BluetoothRadio::shared().setState(services::BluetoothCentral::State::PoweredOn);
    uitest::pump();
    EXPECT_EQ(listed(*screen), (std::vector<std::string> { "Tarnell-01" }));
}

} // namespace
