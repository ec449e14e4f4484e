// Image work the screens wait for. The box blur of a full screen is held against a floor
// measured in the same run: one plain pass that reads and writes the image once for each
// pass the blur makes. Goal: at most 4x the floor.

#include "BenchSupport.h"

#include "platform/ui/BoxBlur.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

std::shared_ptr<ui::Image> screenPicture(int w, int h)
{
    auto image = std::make_shared<ui::Image>(w, h, 2.0);
    std::mt19937 rng(1);
    for (int i = 0; i < w * h * 4; ++i)
        image->data()[i] = uint8_t(rng());
    for (int i = 3; i < w * h * 4; i += 4)
        image->data()[i] = 255;
    return image;
}

// The blurred background of the incoming-call screen: a 375 x 667 point screen at scale 2,
// box 49, three passes.
void BM_BoxBlurScreen(benchmark::State& state)
{
    auto image = screenPicture(750, 1334);
    const int box = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::BoxBlur::blurred(*image, box, box, 3));
    state.SetItemsProcessed(state.iterations() * 750 * 1334 * 3);
}
BENCHMARK(BM_BoxBlurScreen)->Arg(9)->Arg(49)->Arg(199)->Unit(benchmark::kMillisecond);

void BM_JpegEncodeScreen(benchmark::State& state)
{
    auto image = screenPicture(750, 1334);
    for (auto _ : state)
        benchmark::DoNotOptimize(image->jpegData(0.75));
}
BENCHMARK(BM_JpegEncodeScreen)->Unit(benchmark::kMillisecond);

// The floor: a new image of the same size, and one copy of the pixels per pass.
std::shared_ptr<ui::Image> plainPasses(const ui::Image& image, int passes)
{
    auto out = std::make_shared<ui::Image>(image.pixelWidth(), image.pixelHeight(), image.scale());
    ui::Image scratch(image.pixelWidth(), image.pixelHeight(), image.scale());
    const size_t bytes = size_t(image.stride()) * image.pixelHeight();
    const uint8_t* from = image.data();
    for (int i = 0; i < passes; ++i) {
        uint8_t* to = (passes - i) % 2 == 1 ? out->data() : scratch.data();
        std::memcpy(to, from, bytes);
        benchmark::ClobberMemory();
        from = to;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto image = screenPicture(750, 1334);
    const double floor = bench::median([&] { benchmark::DoNotOptimize(plainPasses(*image, 3)); });
    std::printf("\n750 x 1334 screen, 3 passes, median of %d runs\n", bench::kRepeats);
    for (int box : { 9, 49, 199 }) {
        const double measured = bench::median([&] { benchmark::DoNotOptimize(ui::BoxBlur::blurred(*image, box, box, 3)); });
        const double ratio = measured / floor;
        std::printf("box blur %3d x %-3d %9.2f ms   floor %6.2f ms   ratio %5.2f   goal <= 4.0  %s\n", box, box,
            measured, floor, ratio, ratio <= 4.0 ? "met" : "MISSED");
    }
    return 0;
}
