/*
 * Covers the way from a requested size, rate and orientation to planar frames the engine can take.
 * Most tests open a capture with a ticking filter, call setSize and setFps, hand it hand-built
 * pictures at times of the manual clock and take the converted frame back. Whoever takes a frame
 * also has to free it. The crop offsets and the plane conversion are static functions, so tables
 * check them without a capture. One test lets the running session deliver its own pictures and
 * pumps the queues instead.
 */
#include "engine/media/CaptureFixture.h"
#include "support/LogCapture.h"

#include "engine/media/IOSHardware.h"
#include "platform/services/CaptureConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using fenwa::test::Frame;
using fenwa::test::LogCapture;
using fenwa::test::readFrame;
using services::CaptureDevice;
using services::FrameDuration;
using services::SessionPreset;
using services::VideoOrientation;

TEST(IOSHardwareTest, HDCapabilityByMachineIdentifier)
{
    // Capability does not simply grow with the model number: iPod5,1 is capable while iPod7,1 is
    // not. The last two capable entries are the architecture names a simulator reports.
    const std::pair<const char*, bool> cases[] = {
        { "iPhone8,1", true }, { "iPhone10,3", true }, { "iPhone5,2", true }, { "iPad8,1", true }, { "iPad3,4", true },
        { "iPod5,1", true }, { "x86_64", true }, { "i386", true },
        { "iPhone11,2", false }, // later models begin otherwise
        { "iPhone4,1", false }, { "iPad2,1", false }, { "iPod7,1", false }, { "", false },
    };
    for (const auto& [platform, capable] : cases)
        EXPECT_EQ(IOSHardware::isHDVideoCapableDevice(platform), capable) << platform;

    // HDVideoSize gets the same argument both times, so the change from 640x480 to 1280x720 comes
    // from the machine identifier alone.
    foundation::Device::current().setMachineIdentifier("iPhone11,2");
    EXPECT_EQ(IOSHardware::platform(), "iPhone11,2");
    EXPECT_EQ(IOSHardware::HDVideoSize("any"), (VideoSize { 640, 480 }));
    foundation::Device::current().setMachineIdentifier("iPhone9,1");
    EXPECT_EQ(IOSHardware::HDVideoSize("any"), (VideoSize { 1280, 720 }));
    // This test has no fixture to undo its changes, so it resets the shared device itself.
    // Otherwise the identifier would stay iPhone9,1 for whatever runs next.
    foundation::Device::current().resetForTesting();

    EXPECT_TRUE(IOSHardware::isFrontCamera("fenwa.camera:1"));
    EXPECT_FALSE(IOSHardware::isFrontCamera("fenwa.camera:0"));
    EXPECT_TRUE(IOSHardware::isBackCamera("fenwa.camera:0"));
    EXPECT_FALSE(IOSHardware::isBackCamera("fenwa.camera:1"));
}

// Owns one capture and its filter at a time. Both are null until open() runs, and a second open()
// replaces them, which gives each row of a table test a fresh capture.
class IOSCaptureTest : public fenwa::test::CaptureFixture {
protected:
    void TearDown() override
    {
        // A test may end without a capture, either because it never opened one or because it
        // already released it.
        if (capture)
            capture->stop();
        // Released before the base fixture resets the shared camera and device that the capture
        // was opened on.
        capture.reset();
        CaptureFixture::TearDown();
    }
    void open(const char* camera = CaptureDevice::BackCameraID)
    {
        // The order matters to the tests: the ticker runs before the filter is attached, because a
        // picture that arrives without a filter clock gives no frame.
        capture = IOSCapture::make();
        capture->openDevice(camera);
        filter = std::make_shared<ZRCaptureFilter>();
        filter->startTicker();
        capture->setFilter(filter);
    }
    // Needs open() first, as it reaches the connection through the capture's output. The reference
    // belongs to the current capture, so fetch it again after another open().
    services::CaptureConnection& connection() { return *capture->output()->connections().at(0); }
    // Hands a picture to the capture at a time of the filter's clock; the newest frame then.
    msgb* deliverAt(int64_t millis, const std::shared_ptr<services::PixelBuffer>& buffer)
    {
        // The time is absolute, not a step, and becomes microseconds: 33 ms is 33,000. The frame
        // is taken straight after captureOutput, so the call must have finished converting by the
        // time it returns. The result is null for a dropped picture; otherwise the caller frees
        // it.
        clock->setNowMicros(millis * 1000);
        capture->captureOutput(*capture->output(), services::SampleBuffer { buffer, millis * 1000 }, connection());
        return capture->takeFrame();
    }
    static std::shared_ptr<services::PixelBuffer> plain(int32_t width, int32_t height, int32_t stride)
    {
        // The weights of x and y differ within each plane and between planes, so a shifted,
        // transposed or swapped read changes the value. Sums wrap at 256 when stored: Y at (0, 60)
        // is 180, and Y at (0, 100) is 300, stored as 44.
        return picture(width, height, stride, [](int x, int y) { return x + 3 * y; }, [](int x, int y) { return 3 * x + y; },
            [](int x, int y) { return x + 5 * y; });
    }

    std::shared_ptr<IOSCapture> capture;
    std::shared_ptr<ZRCaptureFilter> filter;
};

TEST_F(IOSCaptureTest, TargetSizeByRequestPlatformAndPreset)
{
    // The first three fields are the input. A false session720 leaves the camera with the 640x480
    // preset alone.
    struct Case {
        const char* platform;
        bool session720;
        VideoSize request;
        VideoSize camera, output;
        bool downScaling;
        SessionPreset preset;
    };
    // Each output is 16:9 even where 4:3 was asked for. 1920x1080 is held at 1280x720, and 176x144
    // still gives 320x180. HD needs both a capable model and a camera with the preset; lacking
    // either gives the 640x480 camera. Down scaling applies where the output is half the 640x360
    // band.
    const Case cases[] = {
        { "iPhone8,1", true, { 1280, 720 }, { 1280, 720 }, { 1280, 720 }, false, SessionPreset::Preset1280x720 },
        { "iPhone8,1", true, { 1920, 1080 }, { 1280, 720 }, { 1280, 720 }, false, SessionPreset::Preset1280x720 },
        { "iPhone11,2", true, { 1280, 720 }, { 640, 480 }, { 640, 360 }, false, SessionPreset::Preset640x480 },
        { "iPhone8,1", false, { 1280, 720 }, { 640, 480 }, { 640, 360 }, false, SessionPreset::Preset640x480 },
        { "iPhone8,1", true, { 640, 480 }, { 640, 480 }, { 640, 360 }, false, SessionPreset::Preset640x480 },
        { "iPhone8,1", true, { 640, 360 }, { 640, 480 }, { 640, 360 }, false, SessionPreset::Preset640x480 },
        { "iPhone8,1", true, { 320, 240 }, { 640, 480 }, { 320, 180 }, true, SessionPreset::Preset640x480 },
        { "iPhone8,1", true, { 176, 144 }, { 640, 480 }, { 320, 180 }, true, SessionPreset::Preset640x480 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << " " << c.request.width << "x" << c.request.height
                                        << (c.session720 ? " with 720p" : " without 720p"));
        foundation::Device::current().setMachineIdentifier(c.platform);
        // Undoes the preset list of an earlier row; without this the 640x480-only camera of the
        // fourth row would carry over to the later ones.
        CaptureDevice::resetForTesting();
        if (!c.session720)
            CaptureDevice::defaultDevice()->setSupportedPresetsForTesting({ SessionPreset::Preset640x480 });
        open();
        capture->setSize(c.request, 90);
        EXPECT_EQ(capture->cameraVideoSize(), c.camera);
        EXPECT_EQ(capture->getSize(), c.output);
        EXPECT_EQ(capture->downScalingRequired(), c.downScaling);
        EXPECT_EQ(capture->session()->sessionPreset(), c.preset);
    }
}

TEST_F(IOSCaptureTest, OnlyANewSizeOrOrientationReconfigures)
{
    open();
    LogCapture log;
    capture->setSize({ 640, 360 }, 90);
    // The configuration count shows whether setSize did its work or returned early, since a
    // repeated request leaves the sizes alike either way.
    EXPECT_EQ(capture->session()->configurationCount(), 1);
    EXPECT_TRUE(log.contains("ioscapture - setSize: end. mOutputVideoSize: 640x360"));

    capture->setSize({ 640, 360 }, 90);
    EXPECT_EQ(capture->session()->configurationCount(), 1);
    EXPECT_TRUE(log.contains(
        "ioscapture - setSize: 640x360 == lastSetSize: 640x360, and mLastDeviceOrientation: 90 == orientation: 90  return"));

    // On this device 640x480 leads to the same camera size and the same 640x360 output as before.
    // It still reconfigures, because the comparison is made with the last requested size and not
    // with the resulting one.
    capture->setSize({ 640, 480 }, 90);
    EXPECT_EQ(capture->session()->configurationCount(), 2);
    // The size is unchanged here, so the orientation alone causes the third configuration.
    capture->setSize({ 640, 480 }, 270);
    EXPECT_EQ(capture->session()->configurationCount(), 3);

    // A size of 0 keeps the orientation but not the size, and changes nothing else.
    capture->setSize({ 0, 480 }, 0);
    EXPECT_EQ(capture->session()->configurationCount(), 3);
    EXPECT_EQ(capture->deviceOrientation(), 0);
    EXPECT_EQ(capture->getSize(), (VideoSize { 640, 360 }));
    EXPECT_TRUE(log.contains("ioscapture - setSize: invalid size: 0x480. return"));
}

TEST_F(IOSCaptureTest, ConnectionOrientationFollowsDeviceAndCamera)
{
    struct Case {
        const char* camera;
        int32_t orientation;
        VideoOrientation expected;
    };
    // At 90 and 270 both cameras agree, while at 0 and 180 the front camera takes the opposite
    // landscape side from the back one.
    const Case cases[] = {
        { CaptureDevice::BackCameraID, 0, VideoOrientation::LandscapeRight },
        { CaptureDevice::FrontCameraID, 0, VideoOrientation::LandscapeLeft },
        { CaptureDevice::BackCameraID, 90, VideoOrientation::LandscapeRight },
        { CaptureDevice::FrontCameraID, 90, VideoOrientation::LandscapeRight },
        { CaptureDevice::BackCameraID, 180, VideoOrientation::LandscapeLeft },
        { CaptureDevice::FrontCameraID, 180, VideoOrientation::LandscapeRight },
        { CaptureDevice::BackCameraID, 270, VideoOrientation::LandscapeLeft },
        { CaptureDevice::FrontCameraID, 270, VideoOrientation::LandscapeLeft },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camera << " at " << c.orientation);
        open(c.camera);
        // No row expects Portrait, so a row can pass only if setSize really wrote the connection's
        // orientation.
        connection().setVideoOrientationForTesting(VideoOrientation::Portrait);
        capture->setSize({ 640, 360 }, c.orientation);
        EXPECT_EQ(connection().videoOrientation(), c.expected);
    }
}

TEST_F(IOSCaptureTest, OpeningAnUnknownCameraTakesTheDefaultOne)
{
    LogCapture log;
    open("no-such-camera");
    EXPECT_TRUE(log.contains("Error: ioscapture - openDevice camera no-such-camera not found, using default one"));
    // Asserted rather than expected, because the next line indexes the first input.
    ASSERT_EQ(capture->session()->inputs().size(), 1u);
    EXPECT_EQ(capture->session()->inputs()[0]->device()->uniqueID(), CaptureDevice::BackCameraID);
    // The capture asks for the same two-plane layout that the fixture's picture() builds by hand.
    EXPECT_EQ(capture->output()->pixelFormat(), services::PixelBuffer::kFormat420v);
}

TEST_F(IOSCaptureTest, TheCameraRateIsSetOnceAndLaterRatesOnlyPace)
{
    open();
    const auto camera = CaptureDevice::defaultDevice();
    LogCapture log;
    // The first rate picks the camera's own: 10 is raised to 15, so both durations become 1/15 s.
    // The next test shows 20 being raised to 30.
    capture->setFps(10);
    EXPECT_EQ(camera->activeVideoMinFrameDuration(), (FrameDuration { 1, 15 }));
    EXPECT_EQ(camera->activeVideoMaxFrameDuration(), (FrameDuration { 1, 15 }));
    EXPECT_FALSE(camera->isLockedForConfiguration());
    EXPECT_TRUE(log.contains("ioscapture - setFps: 15.000000 at the first time"));

    // A later rate leaves the camera at 1/15 s. The logged change starts from 10 and not 15, so
    // the remembered rate is the requested one.
    capture->setFps(25);
    EXPECT_EQ(camera->activeVideoMinFrameDuration(), (FrameDuration { 1, 15 }));
    EXPECT_EQ(capture->fps(), 25.0f);
    EXPECT_EQ(capture->fpsContext(), "Captured mean fps=%f, expected=25.000000");
    EXPECT_TRUE(log.contains("ioscapture - setFps: 10.000000 -> 25.000000"));

    capture->setFps(25);
    EXPECT_TRUE(log.contains("ioscapture - setFps: same as lastFps 25.000000. return"));
    // A rate of 0 is refused before it replaces anything, which is why the rate still reads 25
    // afterwards.
    capture->setFps(0);
    EXPECT_TRUE(log.contains("ioscapture - setFps: invalid 0.000000. return"));
    EXPECT_EQ(capture->fps(), 25.0f);
}

TEST_F(IOSCaptureTest, TheFirstRateAboveFifteenTakesThirtyWhereverItIsSet)
{
    // A current system locks the camera; a lock that fails is logged and changes nothing.
    open();
    auto camera = CaptureDevice::defaultDevice();
    // The failure is armed for the next lock only, so it has to come directly before the setFps
    // call it is meant for.
    camera->failNextLockForTesting("device busy");
    LogCapture log;
    capture->setFps(20);
    EXPECT_TRUE(log.contains("ioscapture - Couldn't obtain lock to set capture FPS: device busy"));
    EXPECT_FALSE(camera->activeVideoMinFrameDuration().isValid());

    // A system before 7 sets the connection's durations instead.
    CaptureDevice::resetForTesting();
    foundation::Device::current().setSystemVersion("6.1");
    open();
    // The newly opened capture makes 20 a first rate again. The camera's own durations must stay
    // unset, as the connection carries them on this path.
    capture->setFps(20);
    EXPECT_EQ(connection().videoMinFrameDuration(), (FrameDuration { 1, 30 }));
    EXPECT_EQ(connection().videoMaxFrameDuration(), (FrameDuration { 1, 30 }));
    EXPECT_FALSE(CaptureDevice::defaultDevice()->activeVideoMinFrameDuration().isValid());
}

TEST_F(IOSCaptureTest, PacingKeepsTheRateAndRestartsAfterAStall)
{
    open();
    capture->setSize({ 640, 360 }, 90);
    capture->setFps(15);
    const auto buffer = plain(640, 480, 640);
    // The same buffer serves every call because only its time matters here. Kept frames are freed
    // at once, so their blocks can go back to the pool.
    auto keptBetween = [&](int64_t from, int count) {
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (msgb* frame = deliverAt(from + 33 * i, buffer)) {
                ++kept;
                msgb::freeMessage(frame);
            }
        return kept;
    };
    // 31 pictures 33 ms apart over 1 s: 15 of them go on.
    EXPECT_EQ(keptBetween(0, 31), 15);
    // After 3 s without pictures the pacing starts again rather than passing a burst.
    EXPECT_EQ(keptBetween(3990, 10), 6);
}

TEST_F(IOSCaptureTest, NothingIsConvertedWithoutAFilterClock)
{
    open();
    capture->setSize({ 640, 360 }, 90);
    capture->setFps(15);
    // The filter stays attached but has no running clock, while the second half removes the filter
    // itself. The two conditions must each give no frame.
    filter->stopTicker();
    EXPECT_EQ(deliverAt(0, plain(640, 480, 640)), nullptr);
    capture->setFilter(nullptr);
    EXPECT_EQ(deliverAt(100, plain(640, 480, 640)), nullptr);
}

TEST(IOSCaptureCropTest, OffsetsStepRowsByStrideAndKeepChromaPairsAligned)
{
    struct Case {
        VideoSize camera, output;
        int32_t stride;
        int32_t x, y;
        size_t yOffset, cbcrOffset;
    };
    // The cropped area is centred and each offset rounded down to an even number; yOffset is y *
    // stride + x and cbcrOffset is y / 2 * stride + x. In the 300x178 row the area is 600x356, so
    // x = 20 and y = 62: 62 * 640 + 20 = 39,700 and 31 * 640 + 20 = 19,860.
    const Case cases[] = {
        { { 640, 480 }, { 640, 360 }, 640, 0, 60, 38'400, 19'200 }, // the centred 640 x 360 band
        { { 640, 480 }, { 640, 360 }, 704, 0, 60, 42'240, 21'120 }, // padded rows
        { { 640, 480 }, { 320, 180 }, 704, 0, 60, 42'240, 21'120 }, // twice the output, then halved
        { { 640, 480 }, { 638, 358 }, 704, 0, 60, 42'240, 21'120 }, // odd x 1 and y 61 kept even
        { { 640, 480 }, { 300, 178 }, 640, 20, 62, 39'700, 19'860 },
        { { 1280, 720 }, { 1280, 720 }, 1280, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output.width << "x" << c.output.height << " stride " << c.stride);
        const auto crop = IOSCapture::computeCroppingOffsets(c.camera, c.output, c.stride, c.stride);
        EXPECT_EQ(crop.x, c.x);
        EXPECT_EQ(crop.y, c.y);
        EXPECT_EQ(crop.yOffset, c.yOffset);
        EXPECT_EQ(crop.cbcrOffset, c.cbcrOffset);
    }
}

TEST(IOSCaptureConversionTest, RotationsAndDownScalingOfSmallFixtures)
{
    // 4 x 2: Y 1..8, CbCr pairs (10, 20) (11, 21). 4 x 4: Y 0..15 row by row, CbCr rows
    // (100, 200) (101, 201) and (110, 210) (111, 211). Rows are 8 bytes apart.
    const uint8_t E = 0xEE;
    // The padding value 0xEE appears in no expected plane, so a conversion that walks past the
    // picture's width into the padding fails.
    const std::vector<uint8_t> y42 = { 1, 2, 3, 4, E, E, E, E, 5, 6, 7, 8, E, E, E, E };
    const std::vector<uint8_t> c42 = { 10, 20, 11, 21, E, E, E, E };
    const std::vector<uint8_t> y44 = { 0, 1, 2, 3, E, E, E, E, 4, 5, 6, 7, E, E, E, E, 8, 9, 10, 11, E, E, E, E, 12, 13,
        14, 15, E, E, E, E };
    const std::vector<uint8_t> c44 = { 100, 200, 101, 201, E, E, E, E, 110, 210, 111, 211, E, E, E, E };
    // Width and height are those of the output, after turning and halving: the 4x2 source turned
    // by 90 is listed as 2 by 4.
    struct Case {
        const char* name;
        const std::vector<uint8_t>* srcY;
        const std::vector<uint8_t>* srcC;
        int width, height, rotation;
        bool down;
        std::vector<uint8_t> y, u, v;
    };
    // A turn of 90 is clockwise: the first output row is the left source column read upwards, here
    // 5, 1. Halving keeps every second pixel of every second row, counted from the source's first,
    // and then turns: 0, 2, 8, 10 becomes 8, 0, 10, 2 at 90. Just one chroma pair remains then,
    // the first, whatever the rotation.
    const Case cases[] = {
        { "4x2 0", &y42, &c42, 4, 2, 0, false, { 1, 2, 3, 4, 5, 6, 7, 8 }, { 10, 11 }, { 20, 21 } },
        { "4x2 180", &y42, &c42, 4, 2, 180, false, { 8, 7, 6, 5, 4, 3, 2, 1 }, { 11, 10 }, { 21, 20 } },
        { "4x2 90", &y42, &c42, 2, 4, 90, false, { 5, 1, 6, 2, 7, 3, 8, 4 }, { 10, 11 }, { 20, 21 } },
        { "4x2 270", &y42, &c42, 2, 4, 270, false, { 4, 8, 3, 7, 2, 6, 1, 5 }, { 11, 10 }, { 21, 20 } },
        { "4x4 0", &y44, &c44, 4, 4, 0, false, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 },
            { 100, 101, 110, 111 }, { 200, 201, 210, 211 } },
        { "4x4 90", &y44, &c44, 4, 4, 90, false, { 12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3 },
            { 110, 100, 111, 101 }, { 210, 200, 211, 201 } },
        { "4x4 180", &y44, &c44, 4, 4, 180, false, { 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 },
            { 111, 110, 101, 100 }, { 211, 210, 201, 200 } },
        { "4x4 270", &y44, &c44, 4, 4, 270, false, { 3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12 },
            { 101, 111, 100, 110 }, { 201, 211, 200, 210 } },
        { "4x4 0 halved", &y44, &c44, 2, 2, 0, true, { 0, 2, 8, 10 }, { 100 }, { 200 } },
        { "4x4 90 halved", &y44, &c44, 2, 2, 90, true, { 8, 0, 10, 2 }, { 100 }, { 200 } },
        { "4x4 180 halved", &y44, &c44, 2, 2, 180, true, { 10, 8, 2, 0 }, { 100 }, { 200 } },
        { "4x4 270 halved", &y44, &c44, 2, 2, 270, true, { 2, 10, 0, 8 }, { 100 }, { 200 } },
    };
    // Shared by all cases, so a conversion also has to cope with what an earlier one left in it.
    std::vector<uint8_t> scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each plane gets a few spare bytes of 0x55, a value no fixture contains, so a write just
        // past the end shows up.
        std::vector<uint8_t> y(c.y.size() + 8, 0x55), u(c.u.size() + 4, 0x55), v(c.v.size() + 4, 0x55);
        IOSCapture::convertPlanes(c.srcY->data(), 8, c.srcC->data(), 8, c.width, c.height, c.rotation, c.down, y.data(),
            u.data(), v.data(), scratch);
        EXPECT_EQ(std::vector<uint8_t>(y.begin(), y.begin() + long(c.y.size())), c.y);
        EXPECT_EQ(std::vector<uint8_t>(u.begin(), u.begin() + long(c.u.size())), c.u);
        EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.begin() + long(c.v.size())), c.v);
        // Nothing past the planes is written.
        EXPECT_EQ(y[c.y.size()], 0x55);
        EXPECT_EQ(u[c.u.size()], 0x55);
        EXPECT_EQ(v[c.v.size()], 0x55);
    }
}

TEST_F(IOSCaptureTest, APaddedPictureIsCroppedHalvedAndFramedForTheEngine)
{
    open();
    capture->setSize({ 320, 240 }, 90); // camera 640 x 480, output 320 x 180, halved
    capture->setFps(15);

    // A stride of 704 puts 64 bytes of padding after each row, which the crop and the copy must
    // step over.
    msgb* block = deliverAt(0, plain(640, 480, 704));
    ASSERT_NE(block, nullptr);
    const Frame frame = readFrame(block);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 180);
    EXPECT_EQ(frame.aspectX, 1u);
    EXPECT_EQ(frame.aspectY, 1u);
    EXPECT_EQ(frame.reserved, 0u);
    // Luma takes 57,600 bytes and the two chroma planes 14,400 each, 86,400 in all. The 16 header
    // bytes lie before the read position and are not counted.
    EXPECT_EQ(frame.bytes, 320u * 180 * 3 / 2);
    // Output (x, y) is the picture's (2x, 60 + 2y): Y = 2x + 3(60 + 2y) mod 256.
    EXPECT_EQ(frame.y[0], 180);
    EXPECT_EQ(frame.y[1], 182);
    EXPECT_EQ(frame.y[320], 186);
    // The last pixel (319, 179) comes from (638, 418): 638 + 1254 = 1892, which is 100 modulo 256.
    EXPECT_EQ(frame.y[320 * 180 - 1], 100);
    // Chroma (x, y) is the pair (2x, 30 + 2y): Cb = 3 * 2x + 30 + 2y, Cr = 2x + 5(30 + 2y).
    EXPECT_EQ(frame.u[0], 30);
    // The last chroma sample (159, 89) comes from pair (318, 208): 954 + 208 = 1162, which is 138
    // modulo 256. The same pair gives Cr 318 + 1040 = 1358, or 78.
    EXPECT_EQ(frame.u[160 * 90 - 1], 138);
    EXPECT_EQ(frame.v[0], 150);
    EXPECT_EQ(frame.v[160 * 90 - 1], 78);
    msgb::freeMessage(block);
}

TEST_F(IOSCaptureTest, OnlyTheNewestFrameWaitsForTheEngine)
{
    open();
    capture->setSize({ 640, 360 }, 90);
    capture->setFps(15);
    auto shade = [](int value) {
        return picture(640, 480, 640, [value](int, int) { return value; }, [](int, int) { return 128; },
            [](int, int) { return 128; });
    };
    // Flat pictures of different brightness let a single luma byte tell which one was taken.
    const auto first = shade(10), second = shade(20);
    clock->setNowMicros(0);
    capture->captureOutput(*capture->output(), { first, 0 }, connection());
    clock->setNowMicros(100'000);
    capture->captureOutput(*capture->output(), { second, 100'000 }, connection());
    msgb* block = capture->takeFrame();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(readFrame(block).y[0], 20);
    // Taking a frame empties the slot, and the replaced first frame must not turn up here.
    EXPECT_EQ(capture->takeFrame(), nullptr);
    msgb::freeMessage(block);

    // Frames the engine never took go back to the pool: six in a row take no more than
    // its first three blocks.
    for (int i = 0; i < 6; ++i) {
        // Steps of 100 ms are longer than the 67 ms frame time at 15 per second, so pacing does
        // not thin out the sequence.
        clock->setNowMicros(200'000 + i * 100'000);
        capture->captureOutput(*capture->output(), { first, 0 }, connection());
    }
    msgb::freeMessage(capture->takeFrame());
    const auto stats = capture->pool().stats();
    EXPECT_EQ(stats.busy + stats.idle, 3);
    EXPECT_EQ(stats.capacity, 3);
}

TEST_F(IOSCaptureTest, AnUprightPictureIsTurnedWhereTheConnectionCannot)
{
    open();
    // With no rotation from the connection, the picture arrives 480 wide and 640 high, and the
    // conversion has to do the turn.
    connection().setVideoOrientationSupportedForTesting(false);
    capture->setSize({ 640, 360 }, 0); // upright: turned a quarter, from a 480 x 640 picture
    capture->setFps(15);

    msgb* block = deliverAt(0, plain(480, 640, 512));
    ASSERT_NE(block, nullptr);
    const Frame frame = readFrame(block);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 360);
    // The centred 360 columns from column 60: output (X, Y) is the picture's (60 + Y, 639 - X).
    EXPECT_EQ(frame.y[0], 185);
    EXPECT_EQ(frame.y[639], 60);
    EXPECT_EQ(frame.y[640 * 359], 32);
    EXPECT_EQ(frame.u[0], 153);
    EXPECT_EQ(frame.u[319], 90);
    EXPECT_EQ(frame.v[0], 89);
    msgb::freeMessage(block);

    // A picture the other way round is not the camera's: dropped.
    EXPECT_EQ(deliverAt(200, plain(640, 480, 640)), nullptr);
    EXPECT_EQ(capture->mismatchedFrameCount(), 1);
}

TEST_F(IOSCaptureTest, APictureOfAnotherSizeOrWithShortPlanesIsDroppedAndCounted)
{
    open();
    capture->setSize({ 640, 360 }, 90); // camera 640 x 480
    capture->setFps(15);
    LogCapture log;

    EXPECT_EQ(deliverAt(0, plain(640, 240, 640)), nullptr);
    EXPECT_EQ(capture->mismatchedFrameCount(), 1);
    EXPECT_TRUE(log.contains("ioscapture - discarding frame 640x240: not the camera's size (1 dropped)")) << log.all();

    // The size is right but the chroma plane holds 100 of its 240 rows.
    std::vector<services::PixelBuffer::Plane> planes(2);
    planes[0] = { 640, 480, 640, std::vector<uint8_t>(640 * 480, 16) };
    // The plane still declares 240 rows, so only a comparison with the bytes it really holds can
    // find the shortage.
    planes[1] = { 320, 240, 640, std::vector<uint8_t>(640 * 100, 128) };
    auto shortPlanes = std::make_shared<services::PixelBuffer>(services::PixelBuffer::kFormat420v, 640, 480, std::move(planes));
    EXPECT_EQ(deliverAt(100, shortPlanes), nullptr);
    EXPECT_EQ(capture->mismatchedFrameCount(), 2);
    EXPECT_TRUE(log.contains("ioscapture - discarding frame 640x480: planes shorter than the picture (2 dropped)"));

    // A picture that cannot be locked is not read.
    auto locked = plain(640, 480, 640);
    // A failed lock is logged but not counted as a mismatch, so the count is still 2 at the end of
    // the test.
    locked->failLocksForTesting(-6661);
    EXPECT_EQ(deliverAt(200, locked), nullptr);
    EXPECT_TRUE(log.contains("ioscapture - Error locking base address: -6661"));

    // Dropped pictures must leave the capture working: the next good one gives a frame.
    msgb* good = deliverAt(300, plain(640, 480, 640));
    EXPECT_NE(good, nullptr);
    msgb::freeMessage(good);
    EXPECT_EQ(capture->mismatchedFrameCount(), 2);
}

TEST_F(IOSCaptureTest, ARunningCaptureTakesTheCamerasPicturesOnItsQueue)
{
    CaptureDevice::defaultDevice()->setRowPaddingForTesting(32);
    open();
    capture->setSize({ 640, 360 }, 90);
    capture->setFps(15);
    LogCapture log;
    capture->start();
    EXPECT_TRUE(capture->session()->isRunning());
    EXPECT_TRUE(log.contains("ioscapture video device started."));

    int frames = 0;
    for (int i = 0; i < 15; ++i) {
        advance(1.0 / 15);
        // Pictures arrive on a queue, so the pending work has to drain before the frame is taken;
        // otherwise the check would race with the delivery.
        ASSERT_TRUE(pumpUntil([] { return foundation::globalPendingCount() == 0; }));
        if (msgb* block = capture->takeFrame()) {
            ++frames;
            const Frame frame = readFrame(block);
            EXPECT_EQ(frame.width, 640);
            EXPECT_EQ(frame.height, 360);
            msgb::freeMessage(block);
        }
    }
    // One of the 15 steps may pass without a frame.
    EXPECT_GE(frames, 14);

    // Watches the capture without keeping it alive. Work still queued after stop() may hold it a
    // little longer, hence the pumping until the pointer expires.
    std::weak_ptr<IOSCapture> weak = capture;
    capture->stop();
    capture.reset();
    ASSERT_TRUE(pumpUntil([&] { return weak.expired(); }));
    EXPECT_TRUE(log.contains("ioscapture - capture_queue_cleanup"));
}

} // namespace
