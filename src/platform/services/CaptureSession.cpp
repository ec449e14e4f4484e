/*
 * Runs a self-renewing timer on the main run loop and turns its ticks into synthetic pictures for
 * the outputs. startRunning arms the first tick through scheduleLocked; a tick enters deliver,
 * which arms the next one, copies what it needs under the mutex, then builds and queues the
 * pictures with the mutex released. Changes to the input pass through connectLocked, which keeps
 * the outputs' connections in step with the camera. Methods ending in Locked expect the caller to
 * hold the mutex, and the session's mutex is taken before an output's, not after it.
 */
#include "platform/services/CaptureSession.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace services {

std::shared_ptr<CaptureSession> CaptureSession::make() { return std::shared_ptr<CaptureSession>(new CaptureSession); }

CaptureSession::~CaptureSession()
{
    std::lock_guard lock(mutex_);
    if (tickPending_)
        foundation::RunLoop::main().cancel(tickId_);
}

bool CaptureSession::canSetSessionPreset(SessionPreset preset) const
{
    std::lock_guard lock(mutex_);
    return std::all_of(inputs_.begin(), inputs_.end(), [preset](const auto& input) { return input->device()->supportsSessionPreset(preset); });
}

void CaptureSession::setSessionPreset(SessionPreset preset)
{
    // canSetSessionPreset takes the mutex itself and std::mutex is not recursive, so the lock
    // below must come after this call.
    if (!canSetSessionPreset(preset))
        return;
    std::lock_guard lock(mutex_);
    preset_ = preset;
}

SessionPreset CaptureSession::sessionPreset() const
{
    std::lock_guard lock(mutex_);
    return preset_;
}

void CaptureSession::beginConfiguration()
{
    std::lock_guard lock(mutex_);
    ++configurationDepth_;
}

void CaptureSession::commitConfiguration()
{
    std::lock_guard lock(mutex_);
    // Begin, begin, commit, commit takes the depth through 1, 2, 1, 0 and adds one to the count. A
    // commit without a begin changes nothing.
    if (configurationDepth_ > 0 && --configurationDepth_ == 0)
        ++configurations_;
}

int CaptureSession::configurationCount() const
{
    std::lock_guard lock(mutex_);
    return configurations_;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const
{
    std::lock_guard lock(mutex_);
    return input && inputs_.empty();
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    if (!canAddInput(input))
        return;
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
    connectLocked();
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input)
{
    std::lock_guard lock(mutex_);
    std::erase(inputs_, input);
    connectLocked();
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const
{
    std::lock_guard lock(mutex_);
    return inputs_;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) const
{
    std::lock_guard lock(mutex_);
    return output && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureVideoDataOutput>& output)
{
    if (!canAddOutput(output))
        return;
    std::lock_guard lock(mutex_);
    outputs_.push_back(output);
    connectLocked();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureVideoDataOutput>& output)
{
    std::lock_guard lock(mutex_);
    // A null or foreign output erases nothing, so it is neither dereferenced nor cut off from
    // another session.
    if (std::erase(outputs_, output) > 0)
        output->setConnection(nullptr);
}

std::vector<std::shared_ptr<CaptureVideoDataOutput>> CaptureSession::outputs() const
{
    std::lock_guard lock(mutex_);
    return outputs_;
}

void CaptureSession::connectLocked()
{
    for (const auto& output : outputs_) {
        if (inputs_.empty()) {
            output->setConnection(nullptr);
        } else {
            const auto existing = output->connections();
            // A connection to the same camera is kept, because a new one would lose the
            // orientation and frame duration set on it.
            if (existing.empty() || existing.front()->device() != inputs_.front()->device())
                output->setConnection(std::make_shared<CaptureConnection>(inputs_.front()->device()));
        }
    }
}

void CaptureSession::startRunning()
{
    std::lock_guard lock(mutex_);
    if (running_)
        return;
    running_ = true;
    // Zero makes scheduleLocked start a new timeline at the present, so the time spent stopped is
    // not caught up. frameIndex_ is not reset, so picture numbers run on.
    sinceBase_ = 0;
    scheduleLocked();
}

void CaptureSession::stopRunning()
{
    std::lock_guard lock(mutex_);
    running_ = false;
    if (tickPending_) {
        foundation::RunLoop::main().cancel(tickId_);
        tickPending_ = false;
    }
}

bool CaptureSession::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void CaptureSession::dimensionsOf(SessionPreset preset, const CaptureDevice* device, int32_t& width, int32_t& height)
{
    // High is resolved to a concrete preset first; without a device it becomes 1280 x 720.
    if (preset == SessionPreset::High)
        preset = !device || device->supportsSessionPreset(SessionPreset::Preset1280x720) ? SessionPreset::Preset1280x720
                                                                                          : SessionPreset::Preset640x480;
    width = preset == SessionPreset::Preset1280x720 ? 1280 : 640;
    height = preset == SessionPreset::Preset1280x720 ? 720 : 480;
}

double CaptureSession::frameIntervalLocked() const
{
    // The camera's own duration wins; otherwise the first valid one among the outputs' connections
    // is used, in the order the outputs were added.
    if (!inputs_.empty()) {
        const FrameDuration own = inputs_.front()->device()->activeVideoMinFrameDuration();
        if (own.isValid())
            return own.seconds();
    }
    for (const auto& output : outputs_)
        for (const auto& connection : output->connections())
            if (connection->videoMinFrameDuration().isValid())
                return connection->videoMinFrameDuration().seconds();
    return 1.0 / 30.0;
}

void CaptureSession::scheduleLocked()
{
    const int64_t now = foundation::Clock::current().nowMicros();
    const double interval = frameIntervalLocked();
    // A changed interval also restarts the timeline, since the old count times the new interval
    // would give a wrong due time.
    if (sinceBase_ == 0 || interval != baseInterval_) {
        baseMicros_ = now;
        baseInterval_ = interval;
        sinceBase_ = 0;
    }
    ++sinceBase_;
    // Due times are multiples of the interval from the base, not from the last tick: at 30 frames
    // per second the third is due about 100000 microseconds after it, however late the second ran.
    // A due time already past gives a delay of 0.
    const int64_t due = baseMicros_ + foundation::secondsToMicros(interval * double(sinceBase_));
    // The weak pointer keeps a waiting tick from prolonging the session's life.
    std::weak_ptr<CaptureSession> weak = weak_from_this();
    tickId_ = foundation::RunLoop::main().postAfter(double(std::max<int64_t>(0, due - now)) / 1e6, [weak] {
        if (auto self = weak.lock())
            self->deliver();
    });
    tickPending_ = true;
}

void CaptureSession::deliver()
{
    std::shared_ptr<CaptureDevice> device;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs;
    SessionPreset preset;
    int64_t index;
    {
        std::lock_guard lock(mutex_);
        tickPending_ = false;
        if (!running_)
            return;
        // The next tick is armed before the input is checked, so the timer keeps going without a
        // camera and pictures resume once one is added.
        scheduleLocked();
        if (inputs_.empty())
            return;
        device = inputs_.front()->device();
        outputs = outputs_;
        preset = preset_;
        // The number advances once per tick with a camera, so all outputs of that tick share it,
        // even when some are skipped below.
        index = frameIndex_++;
    }

    for (const auto& output : outputs) {
        const auto connections = output->connections();
        const auto queue = output->sampleBufferCallbackQueue();
        // Held weakly so that neither this loop nor the queued block keeps the listener alive.
        std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate = output->sampleBufferDelegate();
        if (connections.empty() || !queue || delegate.expired())
            continue;
        const auto connection = connections.front();
        int32_t width, height;
        dimensionsOf(preset, device.get(), width, height);
        const auto orientation = connection->videoOrientation();
        if (orientation == VideoOrientation::Portrait || orientation == VideoOrientation::PortraitUpsideDown)
            std::swap(width, height);
        // A portrait width of 720 gives (720 + 63) / 64 = 12 blocks, so 768 bytes plus the
        // padding. Both planes are written with this stride.
        const int32_t stride = (width + 63) / 64 * 64 + device->rowPadding();
        auto picture = PixelBuffer::makeBiPlanar(width, height, stride);
        uint8_t* y = picture->mutablePlane(0);
        for (int32_t row = 0; row < height; ++row)
            for (int32_t column = 0; column < width; ++column)
                y[size_t(row) * stride + column] = uint8_t(column + 2 * row + index);
        uint8_t* cbcr = picture->mutablePlane(1);
        for (int32_t row = 0; row < picture->heightOfPlane(1); ++row)
            for (int32_t pair = 0; pair < picture->widthOfPlane(1); ++pair) {
                cbcr[size_t(row) * stride + 2 * pair] = uint8_t(128 + pair + index);
                cbcr[size_t(row) * stride + 2 * pair + 1] = uint8_t(64 + row + index);
            }
        SampleBuffer sample { std::move(picture), foundation::Clock::current().nowMicros() };
        // The block owns the output, sample and connection, so the references passed to the
        // listener stay valid during the call. The listener is looked up again because it may have
        // gone while the block waited.
        queue->async([delegate, output, sample = std::move(sample), connection] {
            if (auto listener = delegate.lock())
                listener->captureOutput(*output, sample, *connection);
        });
    }
}

} // namespace services
