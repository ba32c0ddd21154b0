#include "pixels/CrossFade.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

// One frame of the slide show's cross-fade is one blend of two pictures of the canvas's
// size. It is measured next to a plain copy of the same pixels into the same frame
// picture, the least any frame can cost; the goal is a frame within twice the copy
// ("xCopy"). Frames and copies are timed alike, warm, in alternating batches; each frame
// batch is set against the copy batch after it, so a busy machine slows both sides
// together. xCopy is the median of these ratios, xCopyBest that of the best batches.
// Arguments: width, height.
namespace {

using Clock = std::chrono::steady_clock;

void fill(Picture& p, uint32_t seed)
{
    for (int y = 0; y < p.height(); ++y) {
        uint32_t* row = p.row(y);
        for (int x = 0; x < p.width(); ++x)
            row[x] = 0xFF000000u | ((uint32_t(x) * 2654435761u + uint32_t(y) * 40503u + seed) >> 8);
    }
}

// Two pictures of the benchmark's size (arguments width, height) and a fade between them.
struct Fade {
    PicturePtr a, b;
    std::unique_ptr<CrossFadeEffect> effect;
    Picture* frame = nullptr; // the picture every frame is blended into
    size_t bytes = 0;

    explicit Fade(const benchmark::State& state)
        : a(Picture::create(int(state.range(0)), int(state.range(1)), colors::black)),
          b(Picture::create(int(state.range(0)), int(state.range(1)), colors::black))
    {
        fill(*a, 1);
        fill(*b, 2);
        effect = CrossFadeEffect::make(a, b, 1000);
        frame = effect->frame(0).get();
        bytes = size_t(a->image().sizeInBytes());
    }
};

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

template <typename Step>
double batchNanoseconds(int count, Step step)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        step();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
}

void BM_CrossFadeFrame(benchmark::State& state)
{
    const Fade fade(state);
    const auto& [a, b, effect, frame, bytes] = fade;
    state.SetLabel(crossfade::best().name);
    constexpr int batch = 4;
    int64_t f = 0;
    double bestFrame = 1e300, bestCopy = 1e300;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double frameNs = batchNanoseconds(batch, [&] {
            // A new frame every time, as a fade that keeps up with the clock draws.
            f = f % 999 + 1;
            benchmark::DoNotOptimize(effect->frame(f)->row(0));
        });
        const double copyNs = batchNanoseconds(batch, [&] {
            std::memcpy(frame->row(0), a->row(0), bytes);
            benchmark::DoNotOptimize(frame->row(0));
            benchmark::ClobberMemory();
        });
        state.SetIterationTime(frameNs * 1e-9);
        bestFrame = std::min(bestFrame, frameNs);
        bestCopy = std::min(bestCopy, copyNs);
        ratios.push_back(frameNs / copyNs);
    }
    state.counters["frameUs"] = bestFrame * 1e-3;
    state.counters["copyUs"] = bestCopy * 1e-3;
    state.counters["xCopy"] = median(ratios);
    state.counters["xCopyBest"] = bestFrame / bestCopy;
}

// A frame as the slide show makes it: eight a second, the canvas drawn over and over in
// between (the fade loop repaints while it waits for the next frame's time), so the two
// pictures have left the nearest caches when the next frame is blended. The copy, from
// the first picture into the frame picture, is timed after the same drawing; xCopy is
// the median of the paired ratios.
void BM_CrossFadeAtShowPace(benchmark::State& state)
{
    const Fade fade(state);
    const auto& [a, b, effect, frame, bytes] = fade;
    auto screen = Picture::create(a->width(), a->height(), colors::black);
    auto drawUntilNextFrame = [&] {
        for (const auto next = Clock::now() + std::chrono::milliseconds(125); Clock::now() < next;) {
            std::memcpy(screen->row(0), frame->row(0), bytes);
            benchmark::ClobberMemory();
        }
    };
    int64_t f = 0;
    std::vector<double> frames, copies, ratios;
    for (auto _ : state) {
        drawUntilNextFrame();
        const double frameNs = batchNanoseconds(1, [&] {
            f = f % 999 + 1;
            benchmark::DoNotOptimize(effect->frame(f)->row(0));
        });
        drawUntilNextFrame();
        const double copyNs = batchNanoseconds(1, [&] {
            std::memcpy(frame->row(0), a->row(0), bytes);
            benchmark::DoNotOptimize(frame->row(0));
            benchmark::ClobberMemory();
        });
        state.SetIterationTime(frameNs * 1e-9);
        frames.push_back(frameNs);
        copies.push_back(copyNs);
        ratios.push_back(frameNs / copyNs);
    }
    state.counters["frameUs"] = median(frames) * 1e-3;
    state.counters["copyUs"] = median(copies) * 1e-3;
    state.counters["xCopy"] = median(ratios);
}

// Making a fade, once when Play is pressed: its frame picture and what the blend keeps
// of the two pictures for the frames, next to a copy of one picture. No goal; it says
// what the frames' speed costs at the start.
void BM_CrossFadeStart(benchmark::State& state)
{
    const Fade fade(state);
    const auto& [a, b, effect, frame, bytes] = fade;
    std::vector<double> makes, copies;
    std::unique_ptr<CrossFadeEffect> made;
    for (auto _ : state) {
        made.reset(); // the last fade goes before the clock starts: its freeing is no part of making
        makes.push_back(batchNanoseconds(1, [&] {
            made = CrossFadeEffect::make(a, b, 1000);
            benchmark::DoNotOptimize(made.get());
        }));
        copies.push_back(batchNanoseconds(1, [&] {
            std::memcpy(frame->row(0), a->row(0), bytes);
            benchmark::ClobberMemory();
        }));
        state.SetIterationTime(makes.back() * 1e-9);
    }
    state.counters["makeUs"] = median(makes) * 1e-3;
    state.counters["copyUs"] = median(copies) * 1e-3;
    state.counters["xCopy"] = median(makes) / median(copies);
}

} // namespace

BENCHMARK(BM_CrossFadeFrame)->Args({481, 264})->Args({1920, 1080})->UseManualTime();
BENCHMARK(BM_CrossFadeAtShowPace)->Args({481, 264})->Args({1920, 1080})->Iterations(16)->UseManualTime();
BENCHMARK(BM_CrossFadeStart)->Args({481, 264})->Args({1920, 1080})->Iterations(64)->UseManualTime();
