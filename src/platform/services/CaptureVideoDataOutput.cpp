/*
 * Holds the listener, its queue and the connection behind one mutex, and hands out copies so that
 * callers work on them without the lock. CaptureSession sets the connection and reads all three
 * for each picture.
 */
#include "platform/services/CaptureVideoDataOutput.h"

namespace services {

void CaptureVideoDataOutput::setPixelFormat(uint32_t format)
{
    std::lock_guard lock(mutex_);
    format_ = format;
}

uint32_t CaptureVideoDataOutput::pixelFormat() const
{
    std::lock_guard lock(mutex_);
    return format_;
}

void CaptureVideoDataOutput::setSampleBufferDelegate(
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate, std::shared_ptr<foundation::SerialQueue> queue)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
    // Without a live listener the queue is dropped too, so it is not kept alive for nothing.
    queue_ = delegate_.expired() ? nullptr : std::move(queue);
}

std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> CaptureVideoDataOutput::sampleBufferDelegate() const
{
    std::lock_guard lock(mutex_);
    // Null once the listener has been destroyed, even if it was never removed here.
    return delegate_.lock();
}

std::shared_ptr<foundation::SerialQueue> CaptureVideoDataOutput::sampleBufferCallbackQueue() const
{
    std::lock_guard lock(mutex_);
    return queue_;
}

std::vector<std::shared_ptr<CaptureConnection>> CaptureVideoDataOutput::connections() const
{
    std::lock_guard lock(mutex_);
    if (!connection_)
        return {};
    // The list has at most one element.
    return { connection_ };
}

void CaptureVideoDataOutput::setConnection(std::shared_ptr<CaptureConnection> connection)
{
    std::lock_guard lock(mutex_);
    connection_ = std::move(connection);
}

} // namespace services
