#pragma once

#include "platform/services/CaptureDevice.h"
#include "platform/services/CaptureDeviceInput.h"
#include "platform/services/CaptureVideoDataOutput.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace services {

// A capture session: one camera input, its outputs and the size of its pictures. While it
// runs with a camera input, it makes a synthetic "420v" picture at the camera's frame rate
// on the main loop's clock (so a manual clock governs it in tests) and hands it to each
// video data output's listener on that output's queue. The picture is the preset's size
// (1280 x 720 or 640 x 480), taller than wide when the connection's orientation is a
// portrait one; its rows are the width rounded up to 64 bytes plus the camera's padding
// apart. Y at column x, row y of picture n is (x + 2y + n) mod 256; the Cb and Cr of the
// chroma pair at column cx, row cy are (128 + cx + n) and (64 + cy + n) mod 256. The rate
// is 1 / the camera's active minimum frame duration, else 1 / the connection's, else 30
// frames per second. Any thread.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static std::shared_ptr<CaptureSession> make();
    ~CaptureSession();

    // A preset is possible when the session's camera supports it (any, without a camera).
    bool canSetSessionPreset(SessionPreset preset) const;
    // Ignored when the preset is not possible.
    void setSessionPreset(SessionPreset preset);
    SessionPreset sessionPreset() const;

    // Configurations nest; only the outermost commit counts as one.
    void beginConfiguration();
    void commitConfiguration();
    // Commits of outermost configurations so far (tests).
    int configurationCount() const;

    // One camera input per session; an input or output is added once.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;

    bool canAddOutput(const std::shared_ptr<CaptureVideoDataOutput>& output) const;
    void addOutput(const std::shared_ptr<CaptureVideoDataOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureVideoDataOutput>& output);
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs() const;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // The picture size of a preset for a camera (High: the largest it supports).
    static void dimensionsOf(SessionPreset preset, const CaptureDevice* device, int32_t& width, int32_t& height);

private:
    CaptureSession() = default;
    void connectLocked();
    double frameIntervalLocked() const;
    void scheduleLocked();
    void deliver();

    mutable std::mutex mutex_;
    SessionPreset preset_ = SessionPreset::High;
    int configurationDepth_ = 0;
    int configurations_ = 0;
    std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
    std::vector<std::shared_ptr<CaptureVideoDataOutput>> outputs_;
    bool running_ = false;
    uint64_t tickId_ = 0;
    bool tickPending_ = false;
    int64_t frameIndex_ = 0;
    // Pictures fall due on a timeline from `baseMicros_`, so rounding does not drift.
    int64_t baseMicros_ = 0;
    double baseInterval_ = 0;
    int64_t sinceBase_ = 0;
};

} // namespace services
