/*
 * Times a light's render, the negative of a model view and a colorize, each as a multiple of a
 * plain row-by-row copy of one 300 x 200 picture. plainCopyNanoseconds measures that copy once per
 * process. measureAgainstCopy divides each benchmark's mean iteration time by it to give the xCopy
 * counter. BM_RenderLight swaps in its own gobo through LightControl's static setter and puts the
 * previous one back at the end.
 */
#include "lighting/LightControl.h"
#include "pixels/PictureArithmetic.h"
#include "lighting/ModelPictures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

// The light's render and the turning of a model view positive, each reported as a
// multiple of a plain copy of the same 300 x 200 picture ("xCopy").
namespace {

using Clock = std::chrono::steady_clock;

// Each channel mixes x and y differently and is masked to 0..255, so neighbouring pixels differ;
// at (10, 4) the colour is (54, 22, 40).
PicturePtr studioPicture()
{
    PicturePtr p = Picture::create(300, 200, colors::black);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            p->setPixel(x, y, Color((x * 5 + y) & 0xFF, (x + y * 3) & 0xFF, (x * y) & 0xFF));
    return p;
}

void plainCopy(const Picture& from, Picture& to)
{
    // Only width times four bytes of each row are copied, 1200 here, so any bytes a row has past
    // its width are not touched.
    const size_t bytes = size_t(from.width()) * sizeof(uint32_t);
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.row(y), from.row(y), bytes);
}

// Nanoseconds of one plain copy, the best of a few timed runs.
double plainCopyNanoseconds()
{
    // The static is set up on the first call only, so every benchmark divides by the same figure
    // and the calibration copies run once. Taking the lowest of five averages of 20000 copies
    // keeps one slow run from raising it.
    static const double ns = [] {
        PicturePtr from = studioPicture();
        PicturePtr to = Picture::create(300, 200, colors::black);
        constexpr int copies = 20000;
        double best = 1e300;
        for (int run = 0; run < 5; ++run) {
            const auto start = Clock::now();
            for (int i = 0; i < copies; ++i) {
                plainCopy(*from, *to);
                benchmark::DoNotOptimize(to->row(0));
                benchmark::ClobberMemory();
            }
            best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / copies);
        }
        return best;
    }();
    return ns;
}

// Runs `step` for every iteration and reports its cost in plain copies.
template <typename Step>
void measureAgainstCopy(benchmark::State& state, Step step)
{
    // This is called before the clock starts, so the one-time calibration is not counted in the
    // first benchmark's own time.
    const double copyNs = plainCopyNanoseconds();
    const auto start = Clock::now();
    for (auto _ : state)
        step();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    // Mean nanoseconds per iteration over one copy: an iteration of 300 µs against a 20 µs copy
    // gives 15.
    state.counters["xCopy"] = ns / double(state.iterations()) / copyNs;
    // Items are pixels, 60000 an iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * 300 * 200);
}

void BM_PlainCopy(benchmark::State& state)
{
    PicturePtr from = studioPicture();
    PicturePtr to = Picture::create(300, 200, colors::black);
    measureAgainstCopy(state, [&] {
        plainCopy(*from, *to);
        benchmark::DoNotOptimize(to->row(0));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_PlainCopy);

// What a hung light does with the view of its position.
void BM_TurnViewPositive(benchmark::State& state)
{
    PicturePtr view = studioPicture();
    measureAgainstCopy(state, [&] { benchmark::DoNotOptimize(ColorLibrary::negative(*view)); });
}
BENCHMARK(BM_TurnViewPositive);

void BM_Colorize(benchmark::State& state)
{
    PicturePtr a = studioPicture();
    PicturePtr b = ColorLibrary::negative(*a);
    measureAgainstCopy(state, [&] { benchmark::DoNotOptimize(ColorLibrary::colorize(*a, *b)); });
}
BENCHMARK(BM_Colorize);

// One light's contribution. Arguments: whether the light has the model's
// silhouette (a studio always gives it), whether it carries the leaf gobo.
void BM_RenderLight(benchmark::State& state)
{
    const bool withSilhouette = state.range(0) != 0;
    const bool withGobo = state.range(1) != 0;

    // The strip is four pictures high; the negative view goes into its last quarter, rows 600 to
    // 799, with white above it.
    PicturePtr strip = Picture::create(300, 200 * 4, colors::white);
    PicturePtr view = ColorLibrary::negative(*studioPicture());
    strip->drawPicture(*view, 0, 600);
    auto model = std::make_shared<ModelPictures>();
    model->init(strip, false);

    PicturePtr gobo = Picture::create(320, 240, colors::black);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const int v = (x * 7 + y * 13) & 0xFF;
            gobo->setPixel(x, y, Color(v, v, v));
        }
    PicturePtr modelMaskPic = Picture::create(300, 200, colors::black);
    PicturePtr silhouette = modelMaskPic->createMask(255);
    for (int y = 30; y < 170; ++y)
        for (int x = 100; x < 200; ++x)
            silhouette->setPixel(x, y, (x == 100 || x == 199) ? Color(128, 128, 128) : colors::black);

    // The gobo picture is held by LightControl as a whole rather than by this light, so the old
    // one is kept here and set back after the loop.
    const PicturePtr oldGobo = LightControl::goboPicture();
    LightControl::setGoboPicture(gobo);
    LightControl light(3);
    light.initLightControl(3, model);
    light.xloc = 12;
    light.zloc = 17;
    if (withSilhouette)
        light.haveModelMaskPic(modelMaskPic);
    light.setHang(true);
    light.haveColor(Color(255, 128, 0), QStringLiteral("Amber"));
    light.haveLevel(75);
    light.haveModelColor(Color(200, 150, 120));
    if (withGobo)
        light.haveGobo(1);

    measureAgainstCopy(state, [&] {
        light.renderLight();
        benchmark::DoNotOptimize(light.getImage()->row(0));
        benchmark::ClobberMemory();
    });
    LightControl::setGoboPicture(oldGobo);
}
// Each Args pair is (silhouette, gobo), so the four runs cover every combination.
BENCHMARK(BM_RenderLight)->ArgNames({"silhouette", "gobo"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

} // namespace
