/*
 * Captures camera pictures and keeps the newest one as an I420 message for a consumer to take.
 * openDevice, setSize and setFps configure the session; start then attaches a serial queue on
 * which captureOutput paces, checks, crops and converts each picture. convertFrame passes the
 * result to storeFrame, and takeFrame hands it over. Settings and pacing are guarded by monitor_,
 * while mutex_ covers just the waiting picture, so takeFrame does not wait for a conversion.
 * openDevice should come before the first setFps, because the camera's own rate is set only then
 * and needs an input.
 */
#include "engine/media/IOSCapture.h"

#include "engine/media/IOSHardware.h"
#include "platform/foundation/Device.h"
#include "zrsdk/MediaLog.h"

#include <libyuv/rotate.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Level = MediaLog::Level;
using services::VideoOrientation;

// Sizes are compared by pixel count, not by width and height, so a portrait size falls in the same
// class as its landscape twin: 1280 x 720 and 720 x 1280 are both 921,600.
constexpr int64_t kPixels720p = 921'600;
constexpr int64_t kPixels1080p = 2'073'600;
constexpr int64_t kPixels360p = 230'400;
constexpr int64_t kPixels180p = 57'600;
// One millisecond more than ten minutes. paceFrame starts its count again after this time, which
// keeps the elapsed time and the count small.
constexpr uint32_t kPacingRestartMillis = 600'001;
// Must equal what convertFrame writes ahead of the pixels: two 16-bit values and three 32-bit
// values, 4 + 12 = 16 bytes.
constexpr size_t kFrameHeaderBytes = 16;

// Angles other than 90, 180 and 270 mean no turn.
libyuv::RotationMode rotationMode(int32_t rotation)
{
    switch (rotation) {
    case 90: return libyuv::kRotate90;
    case 180: return libyuv::kRotate180;
    case 270: return libyuv::kRotate270;
    default: return libyuv::kRotate0;
    }
}

// The top-left sample of each 2 x 2 block, and of each second CbCr pair of each second
// chroma row split into U and V. libyuv's point sampling takes the other corner.
void decimate(const uint8_t* srcY, int32_t srcStrideY, const uint8_t* srcCbCr, int32_t srcStrideCbCr, int32_t width,
    int32_t height, uint8_t* dstY, uint8_t* dstU, uint8_t* dstV)
{
    // Width and height are those of the result, so the source must hold twice as many columns and
    // rows. For 320 x 180 it reads luma from a 640 x 360 region and takes chroma from every second
    // of its 180 CbCr rows, giving two planes of 160 x 90.
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* s = srcY + size_t(2 * row) * srcStrideY;
        uint8_t* d = dstY + size_t(row) * width;
        for (int32_t column = 0; column < width; ++column)
            d[column] = s[2 * column];
    }
    const int32_t chromaWidth = width / 2;
    for (int32_t row = 0; row < height / 2; ++row) {
        const uint8_t* s = srcCbCr + size_t(2 * row) * srcStrideCbCr;
        uint8_t* u = dstU + size_t(row) * chromaWidth;
        uint8_t* v = dstV + size_t(row) * chromaWidth;
        for (int32_t pair = 0; pair < chromaWidth; ++pair) {
            u[pair] = s[4 * pair];
            v[pair] = s[4 * pair + 1];
        }
    }
}

int majorSystemVersion()
{
    // atoi stops at the first dot, so "12.4.1" gives 12. Text without a leading number gives 0,
    // which sends setFps down the path for older systems.
    return std::atoi(foundation::Device::current().systemVersion().c_str());
}

} // namespace

// Instances must be owned by a shared_ptr, because start() calls shared_from_this and
// weak_from_this.
std::shared_ptr<IOSCapture> IOSCapture::make() { return std::shared_ptr<IOSCapture>(new IOSCapture); }

IOSCapture::IOSCapture()
    : output_(std::make_shared<services::CaptureVideoDataOutput>())
    , session_(services::CaptureSession::make())
    , bufAllocator_(std::make_unique<MsgbAllocator>(0, "ioscap"))
{
    // Asks for two planes, luma and interleaved CbCr, the layout that captureOutput and both
    // conversions read.
    output_->setPixelFormat(services::PixelBuffer::kFormat420v);
}

// Cannot run between start and stop, because the running capture holds a reference to itself. A
// last picture that nobody took is freed here.
IOSCapture::~IOSCapture()
{
    if (input_)
        session_->removeInput(input_);
    session_->removeOutput(output_);
    output_.reset();
    session_.reset();
    std::lock_guard lock(mutex_);
    msgb::freeMessage(msframe_);
    msframe_ = nullptr;
}

void IOSCapture::openDevice(const std::string& deviceId)
{
    std::lock_guard lock(monitor_);
    deviceId_ = deviceId;
    auto device = services::CaptureDevice::deviceWithUniqueID(deviceId);
    if (!device) {
        MediaLog::log(Level::Error, "Error: ioscapture - openDevice camera %s not found, using default one", deviceId.c_str());
        // The default camera steps in, but deviceId_ keeps the id that was asked for. That is why
        // isFront asks the opened device before it falls back on the id.
        device = services::CaptureDevice::defaultDevice();
    }
    auto input = services::CaptureDeviceInput::make(device);
    if (input && session_->canAddInput(input)) {
        session_->addInput(input);
        // Set only once the session has accepted the input, so a non-null input_ means a camera is
        // attached. isFront, setFps and the destructor rely on that.
        input_ = input;
    } else {
        MediaLog::log(Level::Message, "Error: ioscapture - openDevice input nil or cannot be added: %p", static_cast<void*>(input.get()));
    }
    if (session_->canAddOutput(output_))
        session_->addOutput(output_);
    else
        MediaLog::log(Level::Message, "Error: ioscapture - openDevice output nil or cannot be added: %p", static_cast<void*>(output_.get()));
}

bool IOSCapture::isFront() const
{
    if (input_)
        return input_->device()->position() == services::CaptureDevice::Position::Front;
    return IOSHardware::isFrontCamera(deviceId_);
}

void IOSCapture::setSize(VideoSize size, int32_t orientation)
{
    std::lock_guard lock(monitor_);
    // The same size and orientation again would only reconfigure a running session for no gain. A
    // change in either one goes on.
    if (size == mLastSetSize_ && orientation == mLastDeviceOrientation_) {
        MediaLog::log(Level::Message,
            "ioscapture - setSize: %dx%d == lastSetSize: %dx%d, and mLastDeviceOrientation: %d == orientation: %d  return",
            size.width, size.height, mLastSetSize_.width, mLastSetSize_.height, mLastDeviceOrientation_, orientation);
        return;
    }
    mDeviceOrientation_ = orientation;
    mLastDeviceOrientation_ = orientation;
    // The new orientation is kept even when the size is refused, and captureOutput uses it for
    // buffers that the connection cannot turn itself.
    if (size.width == 0 || size.height == 0) {
        MediaLog::log(Level::Message, "ioscapture - setSize: invalid size: %dx%d. return", size.width, size.height);
        return;
    }
    mLastSetSize_ = size;
    // The preset and the orientation are changed between begin and commit, so the session applies
    // them as one change.
    session_->beginConfiguration();

    VideoSize target;
    const int64_t pixels = size.pixels();
    // The request is mapped to a supported size by pixel count. 320 x 240 is 76,800 and becomes
    // 320 x 180; 800 x 600 is 480,000 and becomes 640 x 360; 1280 x 720 and above stay 720p if the
    // device can do HD.
    if (pixels < kPixels360p) {
        target = { 320, 180 };
    } else if (pixels < kPixels720p) {
        target = { 640, 360 };
    } else if (IOSHardware::isHDVideoCapable()) {
        const VideoSize hd = IOSHardware::HDVideoSize(deviceId_);
        target = hd.pixels() >= kPixels720p ? VideoSize { 1280, 720 } : hd;
    } else {
        target = { 640, 360 };
    }
    configureSize(target);

    const auto connections = output_->connections();
    if (!connections.empty() && connections.front()->isVideoOrientationSupported()) {
        const bool front = isFront();
        // Every case picks a landscape direction, so buffers stay wider than high, as
        // captureOutput expects when it does not turn them. At 0 and 180 the front camera gets the
        // opposite direction to the back one. Angles outside the four leave the connection as it
        // was.
        std::optional<VideoOrientation> turned;
        switch (mDeviceOrientation_) {
        case 0: turned = front ? VideoOrientation::LandscapeLeft : VideoOrientation::LandscapeRight; break;
        case 90: turned = VideoOrientation::LandscapeRight; break;
        case 180: turned = front ? VideoOrientation::LandscapeRight : VideoOrientation::LandscapeLeft; break;
        case 270: turned = VideoOrientation::LandscapeLeft; break;
        default: break;
        }
        if (turned)
            connections.front()->setVideoOrientation(*turned);
    }

    session_->commitConfiguration();
    MediaLog::log(Level::Message, "ioscapture - setSize: end. mOutputVideoSize: %dx%d", mOutputVideoSize_.width,
        mOutputVideoSize_.height);
}

void IOSCapture::configureSize(VideoSize target)
{
    using services::SessionPreset;
    const bool hd = session_->canSetSessionPreset(SessionPreset::Preset1280x720);
    if (hd)
        MediaLog::log(Level::Message, "ioscapture - configureSize: support 720p. set highest preset to 720p");
    else
        MediaLog::log(Level::Message, "ioscapture - configureSize: not support 720p. set highset preset to 480p");

    const int64_t pixels = target.pixels();
    SessionPreset preset = SessionPreset::Preset640x480;
    // These defaults serve 640 x 360 and any size not matched below: the camera delivers 640 x 480
    // and captureOutput cuts 60 rows off the top and bottom.
    mCameraVideoSize_ = { 640, 480 };
    mOutputVideoSize_ = { 640, 360 };
    mDownScalingRequired_ = false;
    // A 1080p target is also captured at 720p. If the session cannot do the 720p preset, the
    // defaults above stay and the output is 640 x 360.
    if (pixels == kPixels720p || pixels == kPixels1080p) {
        if (hd) {
            preset = SessionPreset::Preset1280x720;
            mCameraVideoSize_ = { 1280, 720 };
            mOutputVideoSize_ = { 1280, 720 };
        }
    } else if (pixels == kPixels180p) {
        // The camera still delivers 640 x 480. A centred 640 x 360 region is halved in both
        // directions to reach 320 x 180.
        mOutputVideoSize_ = { 320, 180 };
        mDownScalingRequired_ = true;
    }
    session_->setSessionPreset(preset);
    MediaLog::log(Level::Message,
        "ioscapture - configureSize: set mCameraVideoSize : %dx%d, mOutputVideoSize(preset) : %dx%d, mDownScalingRequired : %d",
        mCameraVideoSize_.width, mCameraVideoSize_.height, mOutputVideoSize_.width, mOutputVideoSize_.height,
        int(mDownScalingRequired_));
}

// The size of the pictures delivered, which can differ from the one given to setSize: after asking
// for 800 x 600 it is 640 x 360.
VideoSize IOSCapture::getSize() const
{
    std::lock_guard lock(monitor_);
    return mOutputVideoSize_;
}

void IOSCapture::setFps(float fps)
{
    // Zero is refused, because fps_ at 0 marks that no rate has been set yet.
    if (fps == 0) {
        MediaLog::log(Level::Message, "ioscapture - setFps: invalid %f. return", double(fps));
        return;
    }
    std::lock_guard lock(monitor_);
    if (fps == fps_) {
        MediaLog::log(Level::Message, "ioscapture - setFps: same as lastFps %f. return", double(fps));
        return;
    }
    MediaLog::log(Level::Message, "ioscapture - setFps: %f -> %f", double(fps_), double(fps));
    const float old = fps_;
    fps_ = fps;
    if (old == 0) {
        // The camera's own rate is set once; later changes act only through the pacing.
        const int32_t cameraRate = fps <= 15 ? 15 : 30;
        MediaLog::log(Level::Message, "ioscapture - setFps: %f at the first time", double(cameraRate));
        // One picture per 1/15 or 1/30 second. Using it as both the shortest and the longest
        // duration pins the camera to that rate.
        const services::FrameDuration duration { 1, cameraRate };
        session_->beginConfiguration();
        // From major version 7 the rate is set on the device, which must be locked for
        // configuration first; before that it is set on the connection.
        if (majorSystemVersion() >= 7) {
            if (input_) {
                const auto& device = input_->device();
                if (const auto error = device->lockForConfiguration()) {
                    MediaLog::log(Level::Error, "ioscapture - Couldn't obtain lock to set capture FPS: %s", error->c_str());
                } else {
                    device->setActiveVideoMinFrameDuration(duration);
                    device->setActiveVideoMaxFrameDuration(duration);
                    device->unlockForConfiguration();
                }
            }
        } else {
            const auto connections = output_->connections();
            if (!connections.empty()) {
                connections.front()->setVideoMinFrameDuration(duration);
                connections.front()->setVideoMaxFrameDuration(duration);
            }
        }
        session_->commitConfiguration();
    }
    updateFpsControl();
}

void IOSCapture::updateFpsControl()
{
    // setFps and start already hold monitor_ when they call this, so it has to be a mutex that the
    // same thread can lock again.
    std::lock_guard lock(monitor_);
    char context[96];
    // The doubled percent sign leaves a "%f" in the text, so the context is itself a format with
    // room for the measured mean, while the expected rate is filled in now.
    std::snprintf(context, sizeof context, "Captured mean fps=%%f, expected=%f", double(fps_));
    averageFps_ = AverageFps {};
    averageFps_.context = context;
    // The count of -1 tells paceFrame to take the time of the next picture as its starting point.
    fpsControl_ = FpsControl { 0, -1, fps_ };
}

void IOSCapture::start()
{
    std::lock_guard lock(monitor_);
    if (session_->isRunning())
        return;
    queue_ = foundation::SerialQueue::create("CaptureQueue");
    // The output is given only a weak reference as its delegate, so this one keeps the capture
    // alive while it runs, even if the owner lets go. stop() releases it.
    retainedWhileRunning_ = shared_from_this();
    output_->setSampleBufferDelegate(weak_from_this(), queue_);
    session_->startRunning();
    // Pacing starts afresh, so the time spent stopped does not count as pictures that are owed.
    updateFpsControl();
    MediaLog::log(Level::Message, "ioscapture video device started.");
}

void IOSCapture::stop()
{
    std::lock_guard lock(monitor_);
    if (!session_->isRunning())
        return;
    session_->stopRunning();
    // The delegate is removed first, so no new pictures are sent to the queue behind the cleanup
    // task below.
    output_->setSampleBufferDelegate({}, nullptr);
    // The queue ends after the pictures already on it; the capture may go with it.
    if (queue_) {
        // The self-reference moves into the last task of the serial queue, so it is dropped only
        // after the pictures already waiting have been handled. Releasing it here could destroy
        // the capture while one of them still needs it.
        queue_->async([self = std::move(retainedWhileRunning_)]() mutable {
            MediaLog::log(Level::Message, "ioscapture - capture_queue_cleanup");
            self.reset();
        });
        queue_.reset();
    }
}

void IOSCapture::setFilter(std::shared_ptr<ZRCaptureFilter> filter)
{
    std::lock_guard lock(monitor_);
    filter_ = std::move(filter);
}

bool IOSCapture::paceFrame(uint64_t nowMillis)
{
    // Cut to 32 bits, but the unsigned differences below stay right across the wrap: from
    // 4,294,967,290 to 10 is 16 ms. A clock that steps slightly back gives a huge difference and
    // so restarts the count.
    const uint32_t now = uint32_t(nowMillis);
    if (fpsControl_.expectedCount == -1 || now - fpsControl_.startTime >= kPacingRestartMillis) {
        fpsControl_.startTime = now;
        fpsControl_.expectedCount = 0;
    }
    // Pictures that should have passed by now. At rate 15 the first one passes with due 0 and
    // raises the count to 1; at 33 ms due is still 0, so that one is dropped; at 67 ms due is 1
    // and the picture passes.
    const int32_t due = int32_t(fpsControl_.rate * float(now - fpsControl_.startTime) / 1000.0f);
    if (fpsControl_.expectedCount > due)
        return false;
    ++fpsControl_.expectedCount;
    // More than two seconds of pictures behind: start again rather than pass a burst.
    if (float(due - fpsControl_.expectedCount) > 2 * fpsControl_.rate) {
        fpsControl_.startTime = now;
        fpsControl_.expectedCount = 0;
    }
    return true;
}

// Counts and logs pictures that do not match the configured layout. The caller returns right
// after, so the picture stored last stays available.
void IOSCapture::dropMismatched(int32_t width, int32_t height, const char* why)
{
    ++mismatchedFrames_;
    MediaLog::log(Level::Warning, "ioscapture - discarding frame %dx%d: %s (%d dropped)", width, height, why, mismatchedFrames_);
}

void IOSCapture::captureOutput(
    services::CaptureVideoDataOutput&, const services::SampleBuffer& sample, services::CaptureConnection& connection)
{
    // Held for the whole conversion, so setSize cannot change the sizes or the scaling halfway
    // through a picture.
    std::lock_guard lock(monitor_);
    if (!filter_)
        return;
    // The pacing runs on the filter's clock. Without a filter or a time the picture is dropped
    // before it can touch the pacing count.
    const auto now = filter_->tickerMillis();
    if (!now || !paceFrame(*now))
        return;
    services::PixelBuffer* buffer = sample.imageBuffer.get();
    if (!buffer)
        return;
    if (const int32_t status = buffer->lockBaseAddress()) {
        MediaLog::log(Level::Error, "ioscapture - Error locking base address: %i", status);
        return;
    }
    // Unlocks the buffer on every return below, and after the conversion, which still reads from
    // the locked planes.
    struct Unlock {
        services::PixelBuffer* buffer;
        ~Unlock() { buffer->unlockBaseAddress(); }
    } unlock { buffer };

    const int32_t width = buffer->widthOfPlane(0);
    const int32_t height = buffer->heightOfPlane(0);
    const int32_t yStride = buffer->bytesPerRowOfPlane(0);
    const int32_t cbcrStride = buffer->bytesPerRowOfPlane(1);
    const uint8_t* y = buffer->baseAddressOfPlane(0);
    const uint8_t* cbcr = buffer->baseAddressOfPlane(1);
    if (buffer->planeCount() < 2 || !y || !cbcr) {
        dropMismatched(width, height, "not bi-planar");
        return;
    }

    const bool front = isFront();
    int32_t rotation = 0;
    // A turn is worked out here only when the connection cannot do it. Orientation 0 needs a
    // quarter turn; 90 and 270 need either nothing or a half turn, depending on which way the
    // camera faces.
    if (!connection.isVideoOrientationSupported()) {
        switch (mDeviceOrientation_) {
        case 0: rotation = 90; break;
        case 90: rotation = front ? 0 : 180; break;
        case 270: rotation = front ? 180 : 0; break;
        default: MediaLog::log(Level::Error, "ioscapture - Unsupported device orientation [%i]", mDeviceOrientation_); break;
        }
    }

    const VideoSize camera = mCameraVideoSize_;
    const VideoSize out = mOutputVideoSize_;
    const int32_t k = mDownScalingRequired_ ? 2 : 1;
    const bool turned = rotation == 90;
    // Buffers that need a quarter turn arrive upright, so a 640 x 480 camera must deliver 480 x
    // 640. A picture from before a preset change fails this test and is dropped.
    const VideoSize expected = turned ? VideoSize { camera.height, camera.width } : camera;
    if (width != expected.width || height != expected.height) {
        dropMismatched(width, height, "not the camera's size");
        return;
    }
    if (!turned && (k * out.width > width || k * out.height > height)) {
        MediaLog::log(Level::Warning,
            "ioscapture - [1]IOS capture discarding frame because wrong dimensions (%d > %zu || %d > %zu)", k * out.width,
            size_t(width), k * out.height, size_t(height));
        return;
    }
    if (turned && (k * out.width > height || k * out.height > width)) {
        MediaLog::log(Level::Warning,
            "ioscapture - [2]\tIOS capture discarding frame because wrong dimensions (%d > %zu || %d > %zu)", k * out.width,
            size_t(height), k * out.height, size_t(width));
        return;
    }

    // The region read, in the buffer's own rows and columns.
    const int32_t regionWidth = k * (turned ? out.height : out.width);
    // Width and height of the output swap for a quarter turn and double when scaling down: 320 x
    // 180 turned by 90 reads a region 360 wide and 640 high.
    const int32_t regionHeight = k * (turned ? out.width : out.height);
    CropOffsets crop;
    // No crop is needed when the camera has exactly the output's pixels or four times as many. 640
    // x 480 against 640 x 360 is 307,200 to 230,400, so it is cropped.
    if (camera.pixels() != out.pixels() && camera.pixels() != 4 * out.pixels()) {
        if (width > height) {
            crop = computeCroppingOffsets(camera, out, yStride, cbcrStride);
        } else {
            // For an upright 480 x 640 buffer and a 360 x 640 region, x is 60 and y is 0. Clearing
            // the lowest bit keeps both even, so reading starts on a whole CbCr pair.
            crop.x = (width - regionWidth) / 2 & ~1;
            crop.y = (height - regionHeight) / 2 & ~1;
            crop.yOffset = size_t(crop.y) * yStride + crop.x;
            crop.cbcrOffset = size_t(crop.y / 2) * cbcrStride + crop.x;
        }
    }

    // Nothing is read outside the planes the buffer has.
    const bool fits = crop.x >= 0 && crop.y >= 0 && yStride >= width && cbcrStride >= width
        && crop.x + regionWidth <= width && crop.y + regionHeight <= height
        && crop.yOffset + size_t(regionHeight - 1) * yStride + regionWidth <= buffer->dataSizeOfPlane(0)
        && crop.cbcrOffset + size_t(regionHeight / 2 - 1) * cbcrStride + regionWidth <= buffer->dataSizeOfPlane(1);
    if (!fits) {
        dropMismatched(width, height, "planes shorter than the picture");
        return;
    }

    convertFrame(y + crop.yOffset, yStride, cbcr + crop.cbcrOffset, cbcrStride, rotation);
}

// Luma plus two quarter planes, with the height rounded up to even, and 32 bytes more, of which
// the header takes 16. For 320 x 180 that is 57,600 * 3 / 2 + 32 = 86,432.
size_t IOSCapture::frameBytes(VideoSize size)
{
    return size_t(size.width) * size_t((size.height + 1) / 2 * 2) * 3 / 2 + 32;
}

void IOSCapture::convertFrame(const uint8_t* y, int32_t yStride, const uint8_t* cbcr, int32_t cbcrStride, int32_t rotation)
{
    const VideoSize out = mOutputVideoSize_;
    msgb* frame = bufAllocator_->get(frameBytes(out));
    // If the allocator gives nothing, null is still stored below, so the older picture is dropped
    // and takeFrame finds none.
    if (frame) {
        const uint16_t header16[2] = { uint16_t(out.width), uint16_t(out.height) };
        const uint32_t header32[3] = { 1, 1, 0 };
        std::memcpy(frame->readPos, header16, sizeof header16);
        std::memcpy(frame->readPos + sizeof header16, header32, sizeof header32);
        // Reading starts at the pixels; the header stays in the 16 bytes before readPos. The Y, U
        // and V planes follow each other without padding, and writePos ends up just behind V.
        frame->readPos += kFrameHeaderBytes;
        uint8_t* dstY = frame->readPos;
        uint8_t* dstU = dstY + size_t(out.width) * out.height;
        uint8_t* dstV = dstU + size_t(out.width / 2) * (out.height / 2);
        convertPlanes(y, yStride, cbcr, cbcrStride, out.width, out.height, rotation, mDownScalingRequired_, dstY, dstU,
            dstV, scratch_);
        frame->writePos = dstV + size_t(out.width / 2) * (out.height / 2);
    }
    storeFrame(frame);
}

// Takes ownership of the message. Only the newest picture waits, and one that was not taken in
// time is freed.
void IOSCapture::storeFrame(msgb* frame)
{
    std::lock_guard lock(mutex_);
    msgb::freeMessage(msframe_);
    msframe_ = frame;
}

// Ownership passes to the caller. Returns null when no new picture has been stored since the last
// call.
msgb* IOSCapture::takeFrame()
{
    std::lock_guard lock(mutex_);
    msgb* frame = msframe_;
    msframe_ = nullptr;
    return frame;
}

// Centres the output in a landscape camera picture. An output with as many pixels as the camera,
// or more, gives zero offsets.
IOSCapture::CropOffsets IOSCapture::computeCroppingOffsets(VideoSize camera, VideoSize output, int32_t yStride, int32_t cbcrStride)
{
    CropOffsets crop;
    if (output.pixels() >= camera.pixels())
        return crop;
    const int32_t longer = std::max(output.width, output.height);
    const int32_t shorter = std::min(output.width, output.height);
    // The region is twice the output when the camera covers that in both directions. For 320 x 180
    // from 640 x 480, k is 2, y is (480 - 360) / 2 = 60, the luma offset is 60 rows and the CbCr
    // offset 30 rows.
    const int32_t k = camera.width < 2 * longer || camera.height < 2 * shorter ? 1 : 2;
    crop.x = (camera.width - k * longer) / 2 & ~1;
    crop.y = (camera.height - k * shorter) / 2 & ~1;
    crop.yOffset = size_t(crop.y) * yStride + crop.x;
    crop.cbcrOffset = size_t(crop.y / 2) * cbcrStride + crop.x;
    return crop;
}

// Width and height are those of the finished picture, after the turn. The scratch buffer belongs
// to the caller, so its memory is reused from one picture to the next.
void IOSCapture::convertPlanes(const uint8_t* srcY, int32_t srcStrideY, const uint8_t* srcCbCr, int32_t srcStrideCbCr,
    int32_t width, int32_t height, int32_t rotation, bool downScale, uint8_t* dstY, uint8_t* dstU, uint8_t* dstV,
    std::vector<uint8_t>& scratch)
{
    const bool turned = rotation == 90 || rotation == 270;
    // The source region as it is read, before any turn.
    const int32_t srcWidth = turned ? height : width;
    const int32_t srcHeight = turned ? width : height;
    const int32_t chromaStride = width / 2;
    // At full size libyuv splits the chroma and turns the picture in a single pass, with no need
    // for the scratch buffer.
    if (!downScale) {
        libyuv::NV12ToI420Rotate(srcY, srcStrideY, srcCbCr, srcStrideCbCr, dstY, width, dstU, chromaStride, dstV,
            chromaStride, srcWidth, srcHeight, rotationMode(rotation));
        return;
    }
    if (rotation == 0) {
        decimate(srcY, srcStrideY, srcCbCr, srcStrideCbCr, width, height, dstY, dstU, dstV);
        return;
    }
    // Halving and turning need two passes with a small picture in between. For 320 x 180 turned by
    // 90 that picture is 180 x 320, which takes 57,600 + 2 * 14,400 = 86,400 bytes. The buffer
    // grows when needed and does not shrink.
    const size_t lumaBytes = size_t(srcWidth) * srcHeight;
    const size_t chromaBytes = size_t(srcWidth / 2) * (srcHeight / 2);
    if (scratch.size() < lumaBytes + 2 * chromaBytes)
        scratch.resize(lumaBytes + 2 * chromaBytes);
    uint8_t* tmpY = scratch.data();
    uint8_t* tmpU = tmpY + lumaBytes;
    uint8_t* tmpV = tmpU + chromaBytes;
    decimate(srcY, srcStrideY, srcCbCr, srcStrideCbCr, srcWidth, srcHeight, tmpY, tmpU, tmpV);
    // The strides in the scratch buffer are its own widths, since decimate packs the rows without
    // padding.
    libyuv::I420Rotate(tmpY, srcWidth, tmpU, srcWidth / 2, tmpV, srcWidth / 2, dstY, width, dstU, chromaStride, dstV,
        chromaStride, srcWidth, srcHeight, rotationMode(rotation));
}

VideoSize IOSCapture::cameraVideoSize() const
{
    std::lock_guard lock(monitor_);
    return mCameraVideoSize_;
}

bool IOSCapture::downScalingRequired() const
{
    std::lock_guard lock(monitor_);
    return mDownScalingRequired_;
}

int32_t IOSCapture::deviceOrientation() const
{
    std::lock_guard lock(monitor_);
    return mDeviceOrientation_;
}

float IOSCapture::fps() const
{
    std::lock_guard lock(monitor_);
    return fps_;
}

// Returned by value, so the text stays valid after the lock is released and updateFpsControl
// replaces the original.
std::string IOSCapture::fpsContext() const
{
    std::lock_guard lock(monitor_);
    return averageFps_.context;
}

int32_t IOSCapture::mismatchedFrameCount() const
{
    std::lock_guard lock(monitor_);
    return mismatchedFrames_;
}
