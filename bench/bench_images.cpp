#include "platform/ui/BoxBlur.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
