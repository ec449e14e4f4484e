// Device facts: model names of the two tables, the tablet test and the system version.
#include "UtilsFixture.h"

#include "components/DeviceTools.h"
#include "components/Helper.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/Device.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using fenwa::test::UtilsFixture;

namespace {

// Sets values on the shared Device and checks what Helper and DeviceTools report from them. The
// device changes between checks within one test, so the answers must follow its present state, not
// an earlier reading.
class HelperDeviceTest : public UtilsFixture {
protected:
    static void machine(const std::string& id) { foundation::Device::current().setMachineIdentifier(id); }
};

} // namespace

TEST_F(HelperDeviceTest, ModelNames)
{
    // The two lookups disagree on purpose in several rows. Helper returns an identifier it does
    // not know unchanged, as with "iPhone9,3", while DeviceTools falls back to "iPhone", even for
    // "iPad2,4".
    struct Case {
        const char* id;
        const char* helper;
        const char* tools;
    } cases[] = {
        { "iPad2,2", "iPad 2", "iPad 2 (GSM)" }, { "iPad2,4", "iPad 2", "iPhone" },
        { "iPhone9,1", "iPhone 7", "iPhone 7" }, { "iPhone9,3", "iPhone9,3", "iPhone 7" },
        { "iPhone10,3", "iPhone10,3", "iphone X" }, { "iPhone3,3", "iPhone 4", "iPhone" },
        { "iPod5,1", "iPod Touch (5 Gen)", "iPhone" }, { "x86_64", "Simulator", "Simulator" },
        { "iphone9,1", "iphone9,1", "iPhone" }, // case counts
    };
    for (const auto& c : cases) {
        machine(c.id);
        EXPECT_EQ(Helper::getDeviceName(), c.helper) << c.id;
        EXPECT_EQ(DeviceTools::getDeviceName(), c.tools) << c.id;
    }
    QNLogWrapper::flush(); // the lines above are written before the capture takes over
    fenwa::test::LogCapture log;
    machine("iPhone15,2");
    EXPECT_EQ(Helper::getDeviceName(), "iPhone15,2");
    // Log lines may still be waiting to be written, so they are flushed before the capture is
    // searched.
    QNLogWrapper::flush();
    EXPECT_TRUE(log.contains("NOTE: Unknown device type: iPhone15,2"));
}

TEST_F(HelperDeviceTest, TabletAndVersions)
{
    auto& device = foundation::Device::current();
    // Checked before any model is set, so this covers the default device.
    EXPECT_FALSE(Helper::getIsIpad());
    device.setModel("iPad");
    EXPECT_TRUE(Helper::getIsIpad());
    device.setModel("iPod touch");
    EXPECT_FALSE(Helper::getIsIpad());
    device.setModel("Apple TV");
    EXPECT_FALSE(Helper::getIsIpad());

    // The expected originals match the leading number with two decimals: "9.3.5" reads as 9.3 and
    // gives "9.30". An empty or zero version gives the message instead, while the two plain
    // getters return the string as set.
    struct Case {
        const char* version;
        const char* original;
    } cases[] = { { "14.4", "14.40" }, { "9.3.5", "9.30" }, { "", "IOS version is unknow" },
        { "0", "IOS version is unknow" } };
    for (const auto& c : cases) {
        device.setSystemVersion(c.version);
        EXPECT_EQ(Helper::getIOSVersion(), c.version);
        EXPECT_EQ(DeviceTools::getSystemVersion(), c.version);
        EXPECT_EQ(DeviceTools::getOriginalSystemVersion(), c.original) << c.version;
    }
    device.setName("Ann's phone");
    EXPECT_EQ(DeviceTools::getiPhoneName(), "Ann's phone");
    // No level was set in this test, and -1 is the answer expected then.
    EXPECT_EQ(DeviceTools::getBatteryLevel(), -1.0f);
    EXPECT_EQ(DeviceTools::getAppBundleIdentify(), "org.fenwa.client");
}
