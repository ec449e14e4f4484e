#pragma once

#include "engine/media/MsgbAllocator.h"
#include "engine/media/VideoSize.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/CaptureDeviceInput.h"
#include "platform/services/CaptureSession.h"
#include "platform/services/CaptureVideoDataOutput.h"
#include "zrsdk/MessageBlock.h"
#include "zrsdk/ZRCaptureFilter.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The engine's camera source: opens a camera, picks the preset and output size for the size
// the engine asks, paces the camera's pictures to the engine's rate on the filter's clock,
// and turns each kept picture into an I420 frame of its pool (rotated and cropped on the
// way), keeping only the newest for the engine to take.
//
// Output frame: a 16-byte header just before the read position (width and height as 16-bit
// values, two 32-bit 1s for the pixel aspect, 4 zero bytes), then the Y plane, the U plane
// and the V plane (U and V at half width and half height); the write position follows V.
//
// The engine calls the operations on its threads; pictures arrive on the serial queue
// "CaptureQueue". One recursive lock serialises the operations with the per-frame work; the
// frame lock guards only the hand-over of the newest frame.
class IOSCapture : public services::CaptureVideoDataOutputSampleBufferDelegate,
                   public std::enable_shared_from_this<IOSCapture> {
public:
    static std::shared_ptr<IOSCapture> make();
    ~IOSCapture() override;

    void openDevice(const std::string& deviceId);
    void setSize(VideoSize size, int32_t orientation);
    VideoSize getSize() const;
    void setFps(float fps);
    void updateFpsControl();
    // Running keeps the capture alive until stop lets the queue go.
    void start();
    void stop();
    void setFilter(std::shared_ptr<ZRCaptureFilter> filter);

    void captureOutput(services::CaptureVideoDataOutput& output, const services::SampleBuffer& sample,
        services::CaptureConnection& connection) override;

    // The newest frame, which the caller then owns (msgb::freeMessage), or none.
    msgb* takeFrame();

    // The centred region of a camera picture wider than tall that gives the output size:
    // its corner (x and y kept even so each CbCr pair stays with its samples) and the byte
    // offsets of that corner in planes whose rows are the given strides apart.
    struct CropOffsets {
        int32_t x = 0;
        int32_t y = 0;
        size_t yOffset = 0;
        size_t cbcrOffset = 0;
    };
    static CropOffsets computeCroppingOffsets(VideoSize camera, VideoSize output, int32_t yStride, int32_t cbcrStride);

    // Bi-planar 4:2:0 source planes to I420 planes of width x height (even), turned clockwise
    // by `rotation` (0, 90, 180, 270). The source region read is the output turned back,
    // twice as large in both directions with down-scaling (which takes the top-left sample
    // of each 2 x 2 block). `scratch` keeps a between-buffer across calls.
    static void convertPlanes(const uint8_t* srcY, int32_t srcStrideY, const uint8_t* srcCbCr, int32_t srcStrideCbCr,
        int32_t width, int32_t height, int32_t rotation, bool downScale, uint8_t* dstY, uint8_t* dstU, uint8_t* dstV,
        std::vector<uint8_t>& scratch);
    // The payload a frame of this size takes from the pool.
    static size_t frameBytes(VideoSize size);

    // State read by the engine and by tests.
    VideoSize cameraVideoSize() const;
    bool downScalingRequired() const;
    int32_t deviceOrientation() const;
    float fps() const;
    std::string fpsContext() const;
    // Pictures dropped because their size or planes were not what the capture expects.
    int32_t mismatchedFrameCount() const;
    const std::shared_ptr<services::CaptureSession>& session() const { return session_; }
    const std::shared_ptr<services::CaptureVideoDataOutput>& output() const { return output_; }
    MsgbAllocator& pool() { return *bufAllocator_; }

private:
    IOSCapture();
    void configureSize(VideoSize target);
    bool isFront() const;
    bool paceFrame(uint64_t nowMillis);
    void dropMismatched(int32_t width, int32_t height, const char* why);
    void convertFrame(const uint8_t* y, int32_t yStride, const uint8_t* cbcr, int32_t cbcrStride, int32_t rotation);
    void storeFrame(msgb* frame);

    struct FpsControl {
        uint32_t startTime = 0;
        int32_t expectedCount = -1;
        float rate = 0;
    };
    // The media layer's mean-rate logger state.
    struct AverageFps {
        int64_t lastFrameTime = -1;
        int64_t lastPrintTime = -1;
        std::string context;
        int32_t frames = 0;
        float rate = 0;
    };

    mutable std::recursive_mutex monitor_;
    std::shared_ptr<services::CaptureDeviceInput> input_;
    std::shared_ptr<services::CaptureVideoDataOutput> output_;
    std::shared_ptr<services::CaptureSession> session_;
    mutable std::mutex mutex_; // guards msframe_
    msgb* msframe_ = nullptr;
    float fps_ = 0;
    VideoSize mOutputVideoSize_;
    VideoSize mCameraVideoSize_;
    bool mDownScalingRequired_ = false;
    int32_t mDeviceOrientation_ = 0;
    FpsControl fpsControl_;
    AverageFps averageFps_;
    std::string deviceId_;
    std::unique_ptr<MsgbAllocator> bufAllocator_;
    VideoSize mLastSetSize_;
    int32_t mLastDeviceOrientation_ = 0;
    std::shared_ptr<ZRCaptureFilter> filter_;
    std::shared_ptr<foundation::SerialQueue> queue_;
    std::shared_ptr<IOSCapture> retainedWhileRunning_;
    std::vector<uint8_t> scratch_;
    int32_t mismatchedFrames_ = 0;
};
