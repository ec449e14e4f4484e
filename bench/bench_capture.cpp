// The camera capture's pixel work on 1280 x 720 pictures whose rows are padded to 1344
// bytes, against floors written here:
// - NV12 to I420 with 2x down-scaling against a plain copy of the same picture's bytes (the
//   memory-bandwidth floor); the goal is at least half the copy's rate.
// - NV12 to I420 turned by 90 degrees against libyuv's plane rotation of the Y plane plus a
//   copy of the chroma; the goal is at most 1.5 times that floor.

#include "BenchSupport.h"

#include "engine/media/IOSCapture.h"

#include <benchmark/benchmark.h>
#include <libyuv/rotate.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace bench;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStride = 1344;
constexpr int kFramesPerRun = 200;

struct Picture {
    std::vector<uint8_t> y = std::vector<uint8_t>(size_t(kStride) * kHeight);
    std::vector<uint8_t> cbcr = std::vector<uint8_t>(size_t(kStride) * kHeight / 2);
};

// Keeps the compiler from dropping work whose result is not read.
void keep(uint8_t* bytes)
{
    benchmark::DoNotOptimize(bytes);
    benchmark::ClobberMemory();
}

double perFrame(const std::function<void()>& frame)
{
    return median([&] {
        for (int i = 0; i < kFramesPerRun; ++i)
            frame();
    }) / kFramesPerRun;
}

void report(const char* what, double measured, double floor, double ratio, const char* goal, bool met)
{
    std::printf("%-44s %8.3f ms   floor %8.3f ms   ratio %5.2f   goal %s  %s\n", what, measured, floor, ratio, goal,
        met ? "met" : "MISSED");
}

} // namespace

int main()
{
    Picture source;
    std::mt19937 rng(7);
    for (auto& b : source.y)
        b = uint8_t(rng());
    for (auto& b : source.cbcr)
        b = uint8_t(rng());

    std::vector<uint8_t> copy(source.y.size() + source.cbcr.size());
    std::vector<uint8_t> out(size_t(kWidth) * kHeight * 3 / 2);
    std::vector<uint8_t> scratch;

    // Down-scaling: 1280 x 720 in, 640 x 360 out.
    const int halfW = kWidth / 2, halfH = kHeight / 2;
    auto halved = [&] {
        uint8_t* y = out.data();
        uint8_t* u = y + size_t(halfW) * halfH;
        uint8_t* v = u + size_t(halfW / 2) * (halfH / 2);
        IOSCapture::convertPlanes(source.y.data(), kStride, source.cbcr.data(), kStride, halfW, halfH, 0, true, y, u, v, scratch);
        keep(out.data());
    };
    auto copied = [&] {
        std::memcpy(copy.data(), source.y.data(), source.y.size());
        std::memcpy(copy.data() + source.y.size(), source.cbcr.data(), source.cbcr.size());
        keep(copy.data());
    };

    // A quarter turn: 1280 x 720 in, 720 x 1280 out.
    auto turned = [&] {
        uint8_t* y = out.data();
        uint8_t* u = y + size_t(kWidth) * kHeight;
        uint8_t* v = u + size_t(kWidth / 2) * (kHeight / 2);
        IOSCapture::convertPlanes(source.y.data(), kStride, source.cbcr.data(), kStride, kHeight, kWidth, 90, false, y, u, v, scratch);
        keep(out.data());
    };
    auto turnedFloor = [&] {
        libyuv::RotatePlane(source.y.data(), kStride, out.data(), kHeight, kWidth, kHeight, libyuv::kRotate90);
        std::memcpy(out.data() + size_t(kWidth) * kHeight, source.cbcr.data(), size_t(kWidth) * kHeight / 2);
        keep(out.data());
    };

    for (int i = 0; i < 20; ++i) {
        halved();
        copied();
        turned();
        turnedFloor();
    }
    const double halvedMs = perFrame(halved);
    const double copiedMs = perFrame(copied);
    const double turnedMs = perFrame(turned);
    const double turnedFloorMs = perFrame(turnedFloor);

    std::printf("%dx%d pictures, rows %d bytes apart, per frame, median of %d runs of %d frames\n", kWidth, kHeight,
        kStride, kRepeats, kFramesPerRun);
    const double rateRatio = copiedMs / halvedMs;
    report("NV12 to I420 halved: rate against a copy", halvedMs, copiedMs, rateRatio, ">= 0.5", rateRatio >= 0.5);
    const double turnRatio = turnedMs / turnedFloorMs;
    report("NV12 to I420 turned 90: time against floor", turnedMs, turnedFloorMs, turnRatio, "<= 1.5", turnRatio <= 1.5);
    return 0;
}
