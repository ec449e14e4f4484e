/*
 * One test takes the current Device object through three stages: defaults read from the machine,
 * values set by hand, and a reset that brings the defaults back.
 */
#include "support/SandboxFixture.h"

using namespace foundation;

namespace {

class DeviceTest : public fenwa::test::SandboxFixture { };

TEST_F(DeviceTest, FactsDefaultToTheMachineAndCanBeSet)
{
    Device& device = Device::current();
    EXPECT_EQ(device.idiom(), DeviceIdiom::phone);
    EXPECT_EQ(device.model(), "iPhone");
    EXPECT_FALSE(device.machineIdentifier().empty());
    EXPECT_FALSE(device.name().empty());
    // Kept to compare with after the reset, since the real version differs between machines.
    const std::string version = device.systemVersion();
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;

    // The model follows the idiom until setModel gives it a value of its own.
    device.setIdiom(DeviceIdiom::pad);
    EXPECT_EQ(device.model(), "iPad");
    device.setModel("iPod touch");
    device.setMachineIdentifier("iPad2,4");
    device.setSystemVersion("14.4");
    device.setName("Ann's tablet");
    EXPECT_EQ(device.model(), "iPod touch");
    EXPECT_EQ(device.machineIdentifier(), "iPad2,4");
    EXPECT_EQ(device.systemVersion(), "14.4");
    EXPECT_EQ(device.name(), "Ann's tablet");

    device.resetForTesting();
    EXPECT_EQ(device.model(), "iPhone");
    EXPECT_EQ(device.systemVersion(), version);
}

} // namespace
