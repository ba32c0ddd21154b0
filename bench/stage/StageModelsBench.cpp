#include "BenchFixtures.h"
#include "BenchStage.h"
#include "pixels/Graphics.h"
#include "stage/StageWindow.h"
#include "studio/RigLight.h"
#include "studio/StudioWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

// The stage's paint draws every model scaled to three quarters through its mask. In one
// run, interleaved, best of several rounds:
//   (a) the stage picture of a stage with 8 lit models (backdrop, models, edges), as
//       the stage canvas paints it;
//   (b) the same work with every model drawn unscaled through its mask: a picture of
//       the stage's size, the backdrop, each model's picture at its place.
// Reports a/b; goal: at most 1.5.
namespace {

using Clock = std::chrono::steady_clock;

class StageWithModels : public BenchStage {
public:
    StageWithModels()
    {
        stage_ = &app_->stage();
        const char* names[] = {"Torsa", "Torsa-Reaching", "Torsa-Arms Wide", "Sphere"};
        for (int i = 0; i < 8; ++i) {
            StudioWindow* studio = StudioWindow::create(*app_, false);
            studio->loadMenuModel(app_->getModelIndexFromName(QLatin1String(names[i % 4])), i % 2 == 1);
            for (int light : {12, 30, 47, 61}) {
                studio->light(light)->setHang(true);
                studio->light(light)->haveLevel(60 + light % 40);
            }
            studio->imageTheScene();
            stage_->addObjectFromWindow(studio, 60 + 52 * i);
        }
        stage_->getStagePicture(false); // places the models
    }

    PicturePtr scaled() { return stage_->getStagePicture(false); }

    PicturePtr unscaled()
    {
        PicturePtr pic = Picture::create(StageWindow::dropWidth, StageWindow::dropHeight, colors::black);
        Graphics g(*pic);
        g.drawPicture(*stage_->getDropImage(), 0, 0);
        for (StageModel* m = stage_->stageModels(); m; m = m->link())
            g.drawPicture(*m->getPic(), m->left() - StageWindow::canvasLeft, m->top() - StageWindow::canvasTop);
        return pic;
    }

private:
    StageWindow* stage_ = nullptr;
};

StageWithModels& scene()
{
    return benchProgram<StageWithModels>();
}

template <class F> double nanoseconds(F f, int repeats)
{
    const auto start = Clock::now();
    for (int i = 0; i < repeats; ++i)
        benchmark::DoNotOptimize(f());
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / repeats;
}

} // namespace

static void BM_StageModels_Ratio(benchmark::State& state)
{
    StageWithModels& s = scene();
    constexpr int rounds = 15;
    constexpr int repeats = 40;
    double a = 1e300, b = 1e300;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            a = std::min(a, nanoseconds([&s] { return s.scaled(); }, repeats));
            b = std::min(b, nanoseconds([&s] { return s.unscaled(); }, repeats));
        }
    }
    state.counters["scaled_us"] = a / 1000;
    state.counters["unscaled_us"] = b / 1000;
    state.counters["scaled/unscaled"] = a / b;
    std::printf("stage with 8 models: scaled %.1f us, unscaled %.1f us, ratio %.2f (goal <= 1.5)\n", a / 1000,
                b / 1000, a / b);
}
BENCHMARK(BM_StageModels_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);
