#include "platform/CrossFade.h"

#include <benchmark/benchmark.h>

#include <cstring>

// One frame of the slide show's cross-fade is one blend of two pictures of the canvas's
// size. It is measured next to a plain copy of the same pixels, the least any frame can
// cost: the goal is a frame within twice the copy. Arguments: width, height.
namespace {

void fill(Picture& p, uint32_t seed)
{
    for (int y = 0; y < p.height(); ++y) {
        uint32_t* row = p.row(y);
        for (int x = 0; x < p.width(); ++x)
            row[x] = 0xFF000000u | ((uint32_t(x) * 2654435761u + uint32_t(y) * 40503u + seed) >> 8);
    }
}

void BM_CrossFadeFrame(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    auto a = Picture::create(w, h, colors::black);
    auto b = Picture::create(w, h, colors::black);
    fill(*a, 1);
    fill(*b, 2);
    auto effect = CrossFadeEffect::make(a, b, 1000);
    state.SetLabel(crossfade::best().name);
    int64_t f = 0;
    for (auto _ : state) {
        // A new frame every time, as a fade that keeps up with the clock draws.
        f = f % 999 + 1;
        benchmark::DoNotOptimize(effect->frame(f)->row(0));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * 4);
}

void BM_PlainCopy(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    auto a = Picture::create(w, h, colors::black);
    auto out = Picture::create(w, h, colors::black);
    fill(*a, 1);
    const size_t bytes = size_t(a->image().sizeInBytes());
    for (auto _ : state) {
        std::memcpy(out->row(0), a->row(0), bytes);
        benchmark::DoNotOptimize(out->row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(w) * h * 4);
}

} // namespace

BENCHMARK(BM_CrossFadeFrame)->Args({481, 264})->Args({1920, 1080});
BENCHMARK(BM_PlainCopy)->Args({481, 264})->Args({1920, 1080});
