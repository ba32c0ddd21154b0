#include "BenchFixtures.h"
#include "StudioScene.h"

#include "app/App.h"
#include "platform/ScriptedServices.h"
#include "platform/Window.h"
#include "stage/Backdrop.h"
#include "stage/StageWindow.h"
#include "studio/StudioWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

// A drop-light level drag relights the backdrop and hands it to every studio window,
// each of which redraws over its cached light sum. In one run this times:
//   (a) one step of such a drag on the whole program, with five studio windows of
//       "Torsa" open: the level changed, the backdrop relit, the broadcast, all five
//       studios rendered and their pictures back on the stage;
//   (b) one cached render of one studio (the studio benchmark's render with one
//       selected light over a valid cache);
//   (r) the backdrop relight alone: the gradient and the lit backdrop;
//   (p) a plain copy of 480 x 264 pixels;
// and reports a / (5 x b) (goal: at most 1.5) and r / p.
namespace {

using namespace bench;

constexpr int studioCount = 5;

// The program as it starts, offscreen, its dialogs scripted, with four more studios.
class WholeProgram {
public:
    WholeProgram()
    {
        installServices(std::make_unique<ScriptedServices>());
        app_ = std::make_unique<App>();
        app_->Open();
        app_->showDefaultWindow();
        stage_ = StageWindow::existing();
        if (!stage_)
            fail("The stage did not open.");
        const int torsa = app_->getModelIndexFromName(StageWindow::defaultModelName);
        for (int i = 1; i < studioCount; ++i)
            StudioWindow::create(*app_)->loadMenuModel(torsa, false);
        light_ = stage_->dropLight(3);
    }

    // One step of a level drag on drop light 3.
    void levelStep()
    {
        level_ = level_ == 100 ? 60 : level_ + 1;
        light_->haveLevel(level_);
        stage_->dropLightingChanged();
        stage_->imageTheScene();
    }

    StageWindow& stage() { return *stage_; }

private:
    std::unique_ptr<App> app_;
    StageWindow* stage_ = nullptr;
    StageWindow::DropLight* light_ = nullptr;
    int level_ = 60;
};

WholeProgram& program()
{
    return benchProgram<WholeProgram>();
}

class RelightOnly {
public:
    RelightOnly()
        : view_(Picture::create(backdrop::viewWidth, backdrop::viewHeight, colors::white)),
          lit_(Picture::create(backdrop::viewWidth, backdrop::viewHeight, colors::black)),
          copy_(Picture::create(backdrop::viewWidth, backdrop::viewHeight, colors::black))
    {
        if (!view_ || !lit_ || !copy_)
            fail("No memory for the backdrop's pictures.");
    }
    void relight()
    {
        top_.blue = top_.blue == 255 ? 100 : top_.blue + 1;
        backdrop::lightView(*lit_, backdrop::gradientRows(top_, {40, 0, 0}, backdrop::viewHeight), *view_);
    }
    void plainCopy()
    {
        const size_t bytes = size_t(backdrop::viewWidth) * sizeof(uint32_t);
        for (int y = 0; y < backdrop::viewHeight; ++y)
            std::memcpy(copy_->row(y), view_->row(y), bytes);
    }

private:
    PicturePtr view_, lit_, copy_;
    backdrop::ChannelSum top_{0, 0, 100};
};

void BM_Backdrop_Ratios(benchmark::State& state)
{
    StudioScene& studio = scene();
    WholeProgram& whole = program();
    RelightOnly relight;
    constexpr int rounds = 20;
    double a = 1e300, b = 1e300, r = 1e300, p = 1e300;
    for (auto _ : state) {
        // Interleaved, so that a change of load on the machine touches all alike.
        for (int round = 0; round < rounds; ++round) {
            a = std::min(a, timeBatch([&] { whole.levelStep(); }, 5));
            studio.selectOne(true);
            b = std::min(b, timeBatch([&] { studio.selectedRender(); }, 50));
            studio.selectOne(false);
            r = std::min(r, timeBatch([&] { relight.relight(); }, 50));
            p = std::min(p, timeBatch([&] { relight.plainCopy(); }, 50));
        }
    }
    state.counters["a_us"] = a / 1000;
    state.counters["b_us"] = b / 1000;
    state.counters["relight_us"] = r / 1000;
    state.counters["copy_us"] = p / 1000;
    state.counters["a/(5b)"] = a / (studioCount * b);
    state.counters["relight/copy"] = r / p;
}
BENCHMARK(BM_Backdrop_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Backdrop_LevelDragStepFiveStudios(benchmark::State& state)
{
    WholeProgram& whole = program();
    for (auto _ : state)
        whole.levelStep();
}
BENCHMARK(BM_Backdrop_LevelDragStepFiveStudios)->Unit(benchmark::kMicrosecond);

void BM_Backdrop_Relight(benchmark::State& state)
{
    RelightOnly relight;
    for (auto _ : state)
        relight.relight();
}
BENCHMARK(BM_Backdrop_Relight)->Unit(benchmark::kMicrosecond);

} // namespace
