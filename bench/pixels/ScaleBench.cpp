#include "pixels/Picture.h"

#include <benchmark/benchmark.h>

// Scaled, masked drawing is what the stage does for every model on every paint.
static void BM_DrawPictureScaledMasked(benchmark::State& state)
{
    auto src = Picture::create(300, 200, Color(200, 120, 40));
    src->createMask(0);
    auto dst = Picture::create(480, 264, Color(0, 0, 0));
    for (auto _ : state) {
        dst->drawPicture(*src, QRect(10, 10, 225, 150), QRect(0, 0, 300, 200));
        benchmark::DoNotOptimize(dst->row(0));
    }
}
BENCHMARK(BM_DrawPictureScaledMasked);

