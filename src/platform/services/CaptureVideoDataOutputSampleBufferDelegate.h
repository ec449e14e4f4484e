#pragma once

#include "platform/services/SampleBuffer.h"

namespace services {

class CaptureVideoDataOutput;
class CaptureConnection;

// Told each picture of a video data output, on the queue the output was given.
class CaptureVideoDataOutputSampleBufferDelegate {
public:
    virtual ~CaptureVideoDataOutputSampleBufferDelegate() = default;
    virtual void captureOutput(CaptureVideoDataOutput& output, const SampleBuffer& sample, CaptureConnection& connection) { }
};

} // namespace services
