#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/services/CaptureConnection.h"
#include "platform/services/CaptureVideoDataOutputSampleBufferDelegate.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace services {

// The output of a capture session that hands each picture to a listener on a serial queue.
// Its connection exists while it and a camera input are in the same session. Any thread.
class CaptureVideoDataOutput {
public:
    void setPixelFormat(uint32_t format);
    uint32_t pixelFormat() const;

    // The listener is held weakly; none removes it.
    void setSampleBufferDelegate(std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate,
        std::shared_ptr<foundation::SerialQueue> queue);
    std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> sampleBufferDelegate() const;
    std::shared_ptr<foundation::SerialQueue> sampleBufferCallbackQueue() const;

    std::vector<std::shared_ptr<CaptureConnection>> connections() const;

private:
    friend class CaptureSession;
    void setConnection(std::shared_ptr<CaptureConnection> connection);

    mutable std::mutex mutex_;
    uint32_t format_ = 0;
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate_;
    std::shared_ptr<foundation::SerialQueue> queue_;
    std::shared_ptr<CaptureConnection> connection_;
};

} // namespace services
