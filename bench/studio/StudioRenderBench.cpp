#include "StudioScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>

// The studio's render, the program's hot path, on the bundled "Torsa" lit from all 70
// positions, against the yardsticks of the same work:
//   (a) a full render with the cache of the unselected lights cleared (all 70 summed);
//   (b) a render with one selected light on top of a valid cache (a level drag's step);
//   (c) pixman's saturating ADD of the same 70 pictures over the same two rectangles;
//   (d) a plain memory copy of the same bytes.
// The render is the studio's picture alone, made without any window: the sums, the
// model view over the stage's white backdrop, and nothing shown on screen.
// BM_StudioRender_Ratios times the four interleaved, best of several rounds, and
// reports a/c (goal: at most 1), a/d and b/a (goal: at most 0.1); the other benchmarks
// time each on its own, and the lit model picture every render hands to the stage.
namespace {

using namespace bench;

void BM_StudioRender_Ratios(benchmark::State& state)
{
    StudioScene& s = scene();
    constexpr int rounds = 40;
    double a = 1e300, b = 1e300, c = 1e300, d = 1e300;
    for (auto _ : state) {
        // Interleaved, so that a change of load on the machine touches all four alike.
        for (int round = 0; round < rounds; ++round) {
            s.selectOne(false);
            a = std::min(a, timeBatch([&] { s.fullRender(); }, 10));
            s.selectOne(true);
            b = std::min(b, timeBatch([&] { s.selectedRender(); }, 50));
            c = std::min(c, timeBatch([&] { s.pixmanAdd(); }, 10));
            d = std::min(d, timeBatch([&] { s.plainCopy(); }, 10));
        }
        s.selectOne(false);
    }
    state.counters["a_us"] = a / 1000;
    state.counters["b_us"] = b / 1000;
    state.counters["c_us"] = c / 1000;
    state.counters["d_us"] = d / 1000;
    state.counters["a/c"] = a / c;
    state.counters["a/d"] = a / d;
    state.counters["b/a"] = b / a;
}
BENCHMARK(BM_StudioRender_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StudioRender_AllLightsCacheCleared(benchmark::State& state)
{
    StudioScene& s = scene();
    s.selectOne(false);
    for (auto _ : state)
        s.fullRender();
}
BENCHMARK(BM_StudioRender_AllLightsCacheCleared)->Unit(benchmark::kMicrosecond);

void BM_StudioRender_OneSelectedCached(benchmark::State& state)
{
    StudioScene& s = scene();
    s.selectOne(true);
    for (auto _ : state)
        s.selectedRender();
    s.selectOne(false);
}
BENCHMARK(BM_StudioRender_OneSelectedCached)->Unit(benchmark::kMicrosecond);

void BM_StudioSum_PixmanAdd(benchmark::State& state)
{
    StudioScene& s = scene();
    for (auto _ : state) {
        s.pixmanAdd();
        benchmark::DoNotOptimize(s.sum().row(0));
    }
}
BENCHMARK(BM_StudioSum_PixmanAdd)->Unit(benchmark::kMicrosecond);

void BM_StudioSum_PlainCopy(benchmark::State& state)
{
    StudioScene& s = scene();
    for (auto _ : state) {
        s.plainCopy();
        benchmark::DoNotOptimize(s.sum().row(0));
    }
}
BENCHMARK(BM_StudioSum_PlainCopy)->Unit(benchmark::kMicrosecond);

void BM_StudioRender_ObjectPicture(benchmark::State& state)
{
    StudioScene& s = scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.objectPicture());
}
BENCHMARK(BM_StudioRender_ObjectPicture)->Unit(benchmark::kMicrosecond);

} // namespace
