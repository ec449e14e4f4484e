/*
 * Exercises the simulated cameras from device lookup through session setup to delivered pictures
 * and access permission. A session joins a camera input to a video output, and the connection
 * between them exists while both are present. Running sessions make pictures as the fixture's
 * clock is advanced; these reach the Recorder on a serial queue, and settle() waits for that work
 * before the results are read. Device settings and the access decision are static state, which the
 * fixture resets before and after each test.
 */
#include "support/RuntimeFixture.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CaptureConnection.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/CaptureDeviceInput.h"
#include "platform/services/CaptureSession.h"
#include "platform/services/CaptureVideoDataOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

using services::CaptureDevice;
using services::CaptureDeviceInput;
using services::CaptureSession;
using services::CaptureVideoDataOutput;
using services::FrameDuration;
using services::SessionPreset;
using services::VideoOrientation;
using Status = CaptureDevice::AuthorizationStatus;

class CameraSource : public fenwa::test::RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        CaptureDevice::resetForTesting();
    }
    void TearDown() override
    {
        RuntimeFixture::TearDown();
        // The camera state is reset last, once the base fixture has been torn down.
        CaptureDevice::resetForTesting();
    }
    void settle()
    {
        // Waits until no queued work is left, so that pictures still on their way to the delegate
        // are counted. A failed ASSERT here leaves this helper, not the test that called it.
        ASSERT_TRUE(pumpUntil([] { return foundation::globalPendingCount() == 0; }));
    }
};

// What a listener saw of each picture, on the queue it was told on.
struct Seen {
    // Strides are bytes per row including padding, so they can exceed the width.
    int32_t width, height, yStride, cbcrStride;
    // Single bytes taken from the second row of each plane, so a reader that ignored the stride
    // would get the wrong ones; yPadding is the byte just past the visible part of the first row.
    uint8_t y11, cb, cr, yPadding;
    bool onQueue;
    int64_t micros;
};

// Copies a few facts out of each picture while its buffer is locked. Pictures arrive on the serial
// queue and the test reads from its own thread, so the list is guarded by a mutex.
class Recorder : public services::CaptureVideoDataOutputSampleBufferDelegate {
public:
    explicit Recorder(std::shared_ptr<foundation::SerialQueue> queue) : queue_(std::move(queue)) {}
    void captureOutput(CaptureVideoDataOutput&, const services::SampleBuffer& sample, services::CaptureConnection&) override
    {
        auto& buffer = *sample.imageBuffer;
        // Zeroed so that a buffer that cannot be locked still gives an entry, with zero sizes that
        // the size checks would catch.
        Seen seen {};
        seen.onQueue = queue_->isCurrent();
        seen.micros = sample.presentationMicros;
        // Zero means the lock succeeded. The plane addresses are used only between this call and
        // the unlock.
        if (buffer.lockBaseAddress() == 0) {
            seen.width = buffer.width();
            seen.height = buffer.height();
            seen.yStride = buffer.bytesPerRowOfPlane(0);
            seen.cbcrStride = buffer.bytesPerRowOfPlane(1);
            const uint8_t* y = buffer.baseAddressOfPlane(0);
            const uint8_t* cbcr = buffer.baseAddressOfPlane(1);
            // Row 1, column 1: with a stride of 672 this is byte 673.
            seen.y11 = y[seen.yStride + 1];
            // Cb and Cr alternate in the second plane, so bytes 2 and 3 of a row are its second
            // pair. With a stride of 672 they are bytes 674 and 675.
            seen.cb = cbcr[seen.cbcrStride + 2];
            seen.cr = cbcr[seen.cbcrStride + 3];
            // For a width of 640 this is byte 640 of a 672-byte row, the first padding byte.
            // Without row padding it would be a pixel of the next row.
            seen.yPadding = y[seen.width];
            buffer.unlockBaseAddress();
        }
        std::lock_guard lock(mutex_);
        seen_.push_back(seen);
    }
    std::vector<Seen> seen()
    {
        // Returns a copy made under the lock, so the caller can go through it while more pictures
        // arrive.
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    std::shared_ptr<foundation::SerialQueue> queue_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

TEST_F(CameraSource, CamerasByUniqueIdentifierAndPosition)
{
    const auto all = CaptureDevice::devices();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->position(), CaptureDevice::Position::Back);
    EXPECT_EQ(CaptureDevice::deviceWithUniqueID(CaptureDevice::FrontCameraID)->position(), CaptureDevice::Position::Front);
    EXPECT_EQ(CaptureDevice::deviceWithPosition(CaptureDevice::Position::Back)->uniqueID(), CaptureDevice::BackCameraID);
    EXPECT_EQ(CaptureDevice::defaultDevice()->uniqueID(), CaptureDevice::BackCameraID);
    EXPECT_EQ(CaptureDevice::deviceWithUniqueID("nope"), nullptr);

    // A device with only a front camera defaults to it.
    CaptureDevice::setDevicesForTesting(
        { std::make_shared<CaptureDevice>("only:1", CaptureDevice::Position::Front, "Front Camera") });
    // The default is the back camera where there is one, otherwise the front one, and null when
    // the list is empty.
    EXPECT_EQ(CaptureDevice::defaultDevice()->uniqueID(), "only:1");
    CaptureDevice::setDevicesForTesting({});
    EXPECT_EQ(CaptureDevice::defaultDevice(), nullptr);
}

TEST_F(CameraSource, SessionInputsOutputsPresetsAndConfigurations)
{
    auto session = CaptureSession::make();
    auto output = std::make_shared<CaptureVideoDataOutput>();
    EXPECT_TRUE(session->canSetSessionPreset(SessionPreset::Preset1280x720)); // no camera yet
    ASSERT_TRUE(session->canAddOutput(output));
    session->addOutput(output);
    EXPECT_FALSE(session->canAddOutput(output));
    // An output alone has no connection; one appears when the camera input is added below.
    EXPECT_TRUE(output->connections().empty());

    auto camera = CaptureDevice::defaultDevice();
    // Limits the camera to one preset, so that 1280x720, allowed while the session had no camera,
    // is refused once this one is its input.
    camera->setSupportedPresetsForTesting({ SessionPreset::Preset640x480 });
    auto input = CaptureDeviceInput::make(camera);
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(session->canAddInput(input));
    session->addInput(input);
    // A session takes one camera at a time: even a different one is refused until the first input
    // is removed.
    EXPECT_FALSE(session->canAddInput(CaptureDeviceInput::make(CaptureDevice::deviceWithPosition(CaptureDevice::Position::Front))));
    ASSERT_EQ(output->connections().size(), 1u);
    EXPECT_EQ(output->connections()[0]->device(), camera);

    EXPECT_FALSE(session->canSetSessionPreset(SessionPreset::Preset1280x720));
    // Setting an unsupported preset changes nothing, so the session stays at High.
    session->setSessionPreset(SessionPreset::Preset1280x720);
    EXPECT_EQ(session->sessionPreset(), SessionPreset::High);
    session->setSessionPreset(SessionPreset::Preset640x480);
    EXPECT_EQ(session->sessionPreset(), SessionPreset::Preset640x480);

    // Configurations nest: with two begins, the first commit counts nothing and the second, which
    // closes the outer one, counts one configuration.
    session->beginConfiguration();
    session->beginConfiguration();
    session->commitConfiguration();
    EXPECT_EQ(session->configurationCount(), 0);
    session->commitConfiguration();
    EXPECT_EQ(session->configurationCount(), 1);

    // Removing the input takes the connection away and makes room for an input again, even the
    // same one.
    session->removeInput(input);
    EXPECT_TRUE(output->connections().empty());
    EXPECT_TRUE(session->canAddInput(input));
}

TEST_F(CameraSource, FrameDurationsNeedTheLockAndARateInRange)
{
    auto camera = CaptureDevice::defaultDevice();
    // The range is in frames per second while the setters take durations, so the comparison turns
    // round: 1/15 s is 15 frames and fits in 2 to 30, 1/60 s is 60 and too fast, 1/1 s is 1 and
    // too slow.
    camera->setFrameRateRangeForTesting(2, 30);
    EXPECT_FALSE(camera->setActiveVideoMinFrameDuration({ 1, 15 })); // not locked
    ASSERT_EQ(camera->lockForConfiguration(), std::nullopt);
    EXPECT_TRUE(camera->setActiveVideoMinFrameDuration({ 1, 15 }));
    EXPECT_TRUE(camera->setActiveVideoMaxFrameDuration({ 1, 15 }));
    EXPECT_FALSE(camera->setActiveVideoMinFrameDuration({ 1, 60 })); // faster than the range
    EXPECT_FALSE(camera->setActiveVideoMaxFrameDuration({ 1, 1 })); // slower than the range
    // A duration of 0/0 gives no rate at all and is refused like one out of range.
    EXPECT_FALSE(camera->setActiveVideoMaxFrameDuration({ 0, 0 }));
    camera->unlockForConfiguration();
    // The refused values left the accepted ones in place, and reading them needs no lock.
    EXPECT_EQ(camera->activeVideoMinFrameDuration(), (FrameDuration { 1, 15 }));
    EXPECT_EQ(camera->activeVideoMaxFrameDuration(), (FrameDuration { 1, 15 }));

    // lockForConfiguration returns the error text, or nullopt on success. The failure is used up
    // by one call, so the next attempt succeeds.
    camera->failNextLockForTesting("in use by another client");
    EXPECT_EQ(camera->lockForConfiguration(), std::optional<std::string>("in use by another client"));
    EXPECT_FALSE(camera->isLockedForConfiguration());
    EXPECT_EQ(camera->lockForConfiguration(), std::nullopt);
}

TEST_F(CameraSource, PicturesWithPaddedRowsArriveOnTheQueueAtTheSetRate)
{
    struct Case {
        const char* name;
        bool lockCamera; // else the rate is the connection's
        // Frames per second, and so also the number of pictures expected from one second of
        // running.
        int32_t rate;
        VideoOrientation orientation;
        int32_t width, height, stride;
    };
    // Portrait swaps width and height. The stride is the row length plus 32 bytes of padding: 640
    // + 32 = 672 for landscape, but 512 + 32 = 544 for portrait, whose rows take 512 bytes for 480
    // pixels.
    const Case cases[] = {
        { "camera at 15", true, 15, VideoOrientation::LandscapeRight, 640, 480, 640 + 32 },
        { "connection at 10, portrait", false, 10, VideoOrientation::Portrait, 480, 640, 512 + 32 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto camera = CaptureDevice::defaultDevice();
        camera->setRowPaddingForTesting(32);
        auto session = CaptureSession::make();
        auto input = CaptureDeviceInput::make(camera);
        auto output = std::make_shared<CaptureVideoDataOutput>();
        session->addInput(input);
        session->addOutput(output);
        session->setSessionPreset(SessionPreset::Preset640x480);
        const FrameDuration duration { 1, c.rate };
        // The connection exists only now that both input and output are in the session; at(0)
        // would throw without it.
        auto connection = output->connections().at(0);
        if (c.lockCamera) {
            ASSERT_EQ(camera->lockForConfiguration(), std::nullopt);
            camera->setActiveVideoMinFrameDuration(duration);
            camera->unlockForConfiguration();
        } else {
            // The connection's own duration can be set without locking the camera.
            connection->setVideoMinFrameDuration(duration);
        }
        connection->setVideoOrientation(c.orientation);
        auto queue = foundation::SerialQueue::create("CameraTestQueue");
        auto recorder = std::make_shared<Recorder>(queue);
        // The recorder is given the same queue, so that it can tell whether each call really runs
        // there.
        output->setSampleBufferDelegate(recorder, queue);

        // Taken before the start, so that picture times can be measured from it.
        const int64_t startMicros = clock->nowMicros();
        session->startRunning();
        // Moves the clock by one second, which makes 15 or 10 pictures according to the rate.
        advance(1.0);
        settle();
        auto seen = recorder->seen();
        ASSERT_EQ(int(seen.size()), c.rate);
        for (size_t n = 0; n < seen.size(); ++n) {
            EXPECT_TRUE(seen[n].onQueue);
            EXPECT_EQ(seen[n].width, c.width);
            EXPECT_EQ(seen[n].height, c.height);
            EXPECT_EQ(seen[n].yStride, c.stride);
            EXPECT_EQ(seen[n].cbcrStride, c.stride);
            // Each sample rises by one from picture to picture, so a lost, repeated or reordered
            // picture shows up. At 15 a second, y11 runs from 3 for the first to 17 for the last.
            EXPECT_EQ(seen[n].y11, uint8_t(3 + n));
            EXPECT_EQ(seen[n].cb, uint8_t(129 + n));
            EXPECT_EQ(seen[n].cr, uint8_t(65 + n));
            EXPECT_EQ(seen[n].yPadding, 0);
            // The first picture comes one whole interval after the start: at 15 a second near
            // 66,667 microseconds, and the fifteenth near 1,000,000. A difference of up to 1,000
            // microseconds is accepted.
            EXPECT_NEAR(double(seen[n].micros - startMicros), 1e6 * double(n + 1) / c.rate, 1000.0);
        }

        session->stopRunning();
        advance(1.0);
        settle();
        // Another second on the clock after stopping adds no pictures.
        EXPECT_EQ(int(recorder->seen().size()), c.rate);
        // The next case must not inherit the duration set on the camera in this one, since its
        // rate is to come from the connection.
        CaptureDevice::resetForTesting();
    }
}

TEST_F(CameraSource, AccessIsAskedOnceAndARefusalKeepsTheCameraClosed)
{
    EXPECT_EQ(CaptureDevice::authorizationStatus(), Status::NotDetermined);
    CaptureDevice::setAccessAnswerForTesting(false);
    std::atomic<int> answers { 0 };
    // Both start as true, the opposite of what the first request should give, so the checks pass
    // only if the callback really wrote them.
    std::atomic<bool> granted { true }, onMain { true };
    auto ask = [&] {
        CaptureDevice::requestAccess([&](bool yes) {
            granted = yes;
            onMain = foundation::RunLoop::isMainThread();
            // Counted last: the waiting thread goes on once this changes, and must then find the
            // other two values written.
            ++answers;
        });
        ASSERT_TRUE(pumpUntil([&] { return answers.load() > 0; }));
        // Back to zero so that the next request waits for its own answer.
        answers = 0;
    };
    ask();
    EXPECT_FALSE(granted.load());
    EXPECT_FALSE(onMain.load());
    EXPECT_EQ(CaptureDevice::authorizationStatus(), Status::Denied);
    std::string error;
    // Without access no input can be made, and the reason is written to the error string.
    EXPECT_EQ(CaptureDeviceInput::make(CaptureDevice::defaultDevice(), &error), nullptr);
    EXPECT_EQ(error, "camera access is not allowed");

    // Later requests tell the answer given without asking again.
    CaptureDevice::setAccessAnswerForTesting(true);
    ask();
    EXPECT_FALSE(granted.load());
    EXPECT_EQ(CaptureDevice::accessPromptCount(), 1);

    // Forgets the refusal, so the next request is decided afresh, and it is granted.
    CaptureDevice::resetForTesting();
    ask();
    EXPECT_TRUE(granted.load());
    EXPECT_EQ(CaptureDevice::authorizationStatus(), Status::Authorized);
    EXPECT_NE(CaptureDeviceInput::make(CaptureDevice::defaultDevice()), nullptr);
}

} // namespace
