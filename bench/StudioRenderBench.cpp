#include "BenchApplication.h"
#include "lighting/LightControl.h"
#include "lighting/cModel.h"
#include "lighting/studioSetup.h"
#include "studio/LightingChange.h"
#include "platform/Folders.h"
#include "platform/ImageFiles.h"
#include "platform/PictureNumbers.h"
#include "platform/Resources.h"
#include "studio/ModelBox.h"
#include "studio/StudioRender.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <QDir>
#include <QRect>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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
// BM_StudioRender_FaceView times the work an open face view adds to a render (the
// studio's lighting handed to the face server, which renders the built-in face) and
// reports it as a fraction of (a) (goal: at most 0.15).
namespace {

using Clock = std::chrono::steady_clock;

constexpr int lights = StudioRender::lightCount;
constexpr int frameWidth = StudioRender::frameWidth;
constexpr int frameHeight = StudioRender::frameHeight;

[[noreturn]] void fail(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

// Writes into picture memory that Picture owns; the images are unref'd before it goes.
pixman_image_t* wrap(const Picture& p)
{
    auto* bits = const_cast<uint32_t*>(p.row(0));
    // The pictures are opaque (alpha 0xFF), so ADD on a8r8g8b8 gives exactly the
    // studio's pixels, and it is pixman's fastest ADD path.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width(), p.height(), bits, int(p.image().bytesPerLine()));
}

// The 70 lights of a render, given the model as a studio gives it: one picture masked
// by the figure, shared.
std::vector<std::unique_ptr<LightControl>> lightsFor(const std::shared_ptr<cModel>& model,
                                                     const PicturePtr& silhouette, StudioRender& render)
{
    const PicturePtr lightMask = Picture::create(frameWidth, frameHeight, colors::black);
    lightMask->setMask(silhouette);
    std::vector<std::unique_ptr<LightControl>> out;
    std::array<const LightControl*, lights> list;
    for (int i = 1; i <= lights; ++i) {
        auto light = std::make_unique<LightControl>(i);
        light->initLightControl(i, model);
        light->haveModelMaskPic(lightMask);
        list[size_t(i - 1)] = light.get();
        out.push_back(std::move(light));
    }
    render.setLights(list);
    return out;
}

class StudioScene {
public:
    StudioScene()
    {
        // Qt's application only, for the picture reader and the lights' text widths.
        ensureBenchApplication();
        const QString models = QDir(folders::appFolder()).filePath(QStringLiteral("Models"));
        const PicturePtr file = imagefiles::openPicture(folders::findChild(models, QStringLiteral("Torsa.tmd")));
        if (!file)
            fail("The model \"Torsa\" was not found beside the benchmark.");
        auto model = std::make_shared<cModel>();
        model->init(file, false);
        const PicturePtr silhouette = model->getModelMask();
        if (!silhouette || render_.makeBuffers() != 0)
            fail("No memory for the studio's pictures.");
        render_.setModel(model, silhouette.get());
        render_.setModelBox(modelBoxOf(*model, false, StudioRender::floorY));
        render_.setBackdrop(Picture::create(480, 264, colors::white));

        lights_ = lightsFor(model, silhouette, render_);
        for (int i = 1; i <= lights; ++i) {
            LightControl& light = *lights_[size_t(i - 1)];
            light.setHang(true);
            light.haveColor(Color(255 - i * 3, 80 + i * 2, 40 + (i * 37) % 200), QStringLiteral("G%1").arg(i));
            light.haveLevel(40 + (i * 13) % 61);
            pictures_.push_back(light.getImage().get());
        }

        // The columns and rows the 4 x 2 blocks cover: the model box and the floor strip.
        const ModelBox& box = render_.modelBox();
        const int lastX = box.left + ((box.right - 1 - box.left) / 4) * 4;
        box_ = QRect(QPoint(box.left, box.top), QPoint(std::min(lastX + 3, frameWidth - 1), box.deck));
        strip_ = QRect(QPoint(0, box.deck + 1), QPoint(frameWidth - 1, frameHeight - 1));

        sum_ = Picture::create(frameWidth, frameHeight, colors::black);
        dest_ = wrap(*sum_);
        for (const Picture* p : pictures_)
            sources_.push_back(wrap(*p));
        checkSameWork();
    }

    ~StudioScene()
    {
        for (pixman_image_t* s : sources_)
            pixman_image_unref(s);
        pixman_image_unref(dest_);
    }

    // (a)
    void fullRender()
    {
        render_.invalidateCache();
        render_.render();
    }

    // (b): light 2 selected, the other 69 in the cache.
    void selectOne(bool on)
    {
        lights_[1]->setSelected(on);
        render_.invalidateCache();
        render_.render();
    }
    void selectedRender() { render_.render(); }

    // (c)
    void pixmanAdd()
    {
        sum_->fill(colors::black);
        for (pixman_image_t* src : sources_)
            for (const QRect& r : {box_, strip_})
                pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dest_, r.x(), r.y(), 0, 0, r.x(), r.y(),
                                         r.width(), r.height());
    }

    // (d)
    void plainCopy()
    {
        for (const Picture* p : pictures_)
            for (const QRect& r : {box_, strip_})
                for (int y = r.top(); y <= r.bottom(); ++y)
                    std::memcpy(sum_->row(y) + r.x(), p->row(y) + r.x(), size_t(r.width()) * sizeof(uint32_t));
    }

    PicturePtr objectPicture() const { return render_.objectPicture(); }
    const std::vector<std::unique_ptr<LightControl>>& lightControls() const { return lights_; }
    // Light 2 selected or not, its level one up or down: a level drag's step.
    void stepSelectedLevel()
    {
        LightControl& two = *lights_[1];
        two.haveLevel(two.getLevel() == 60 ? 61 : 60);
        render_.render();
    }
    // An unselected light's level changes: the cache is summed again.
    void stepUnselectedLevel()
    {
        LightControl& five = *lights_[4];
        five.haveLevel(five.getLevel() == 60 ? 61 : 60);
        render_.invalidateCache();
        render_.render();
    }
    const Picture& sum() const { return *sum_; }

private:
    // pixman's sum is the studio's cached sum, pixel for pixel.
    void checkSameWork()
    {
        fullRender();
        pixmanAdd();
        const Picture& cache = *render_.buffer(4);
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x)
                if ((cache.row(y)[x] & 0xFFFFFFu) != (sum_->row(y)[x] & 0xFFFFFFu)) {
                    std::fprintf(stderr, "pixman's sum differs from the studio's at (%d, %d).\n", x, y);
                    std::abort();
                }
    }

    StudioRender render_;
    std::vector<std::unique_ptr<LightControl>> lights_;
    std::vector<const Picture*> pictures_;
    QRect box_, strip_;
    PicturePtr sum_;
    pixman_image_t* dest_ = nullptr;
    std::vector<pixman_image_t*> sources_;
};

StudioScene& scene()
{
    static StudioScene s;
    return s;
}

studioSetup snapshot(const std::vector<std::unique_ptr<LightControl>>& lights)
{
    studioSetup s;
    s.initStudioSetup(StudioRender::lightCount);
    for (const auto& lc : lights)
        s.setLight(*lc);
    return s;
}

// The face server of an open face view: the built-in face, summed over its model box
// alone, lit at every render of the studio with the studio's lighting.
class FaceServerScene {
public:
    explicit FaceServerScene(const StudioScene& studio) : studio_(studio)
    {
        const PicturePtr face = resourcePicture(pictures::face);
        if (!face)
            fail("The built-in face picture is missing.");
        auto model = std::make_shared<cModel>();
        model->init(face->clone(), false);
        const PicturePtr silhouette = model->getModelMask();
        if (!silhouette || render_.makeBuffers() != 0)
            fail("No memory for the face server's pictures.");
        render_.setFaceServer(true);
        render_.setModel(model, silhouette.get());
        render_.setModelBox(modelBoxOf(*model, false, StudioRender::floorY));
        lights_ = lightsFor(model, silhouette, render_);
        lightFace();
    }

    // What a studio's render adds while its face view is open, as the face server does
    // it: the studio's lighting snapshot compared with the server's, the changed lights
    // taken, the cache dropped only when an unselected light or the selection changed,
    // and a render when anything changed or the cache is out of date.
    void lightFace()
    {
        const studioSetup studio = snapshot(studio_.lightControls());
        const LightingChange change = lightingChange(snapshot(lights_), studio);
        if (!change.any && render_.cacheValid())
            return;
        for (const auto& lc : lights_)
            studio.getLight(*lc);
        if (change.unselected)
            render_.invalidateCache();
        render_.render();
    }

private:
    const StudioScene& studio_;
    StudioRender render_;
    std::vector<std::unique_ptr<LightControl>> lights_;
};

FaceServerScene& faceScene()
{
    static FaceServerScene s(scene());
    return s;
}

// Nanoseconds per call of step over a batch of n calls.
template <typename Step> double timeBatch(Step step, int n)
{
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
        step();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
}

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

void BM_StudioRender_FaceView(benchmark::State& state)
{
    // The face view's share of three kinds of render, each the time of the render with
    // the face view open less the render alone, against the full render (a): a render
    // that changes no light (the backdrop changed, say), a level drag's step of the
    // selected light, and a level change of an unselected light.
    StudioScene& s = scene();
    FaceServerScene& face = faceScene();
    constexpr int rounds = 40;
    struct Pair {
        double alone = 1e300, withFace = 1e300;
        double share(double a) const { return (withFace - alone) / a; }
    };
    double a = 1e300;
    Pair same, selected, unselected;
    const auto time = [&](Pair& p, auto studioRender) {
        p.alone = std::min(p.alone, timeBatch(studioRender, 10));
        face.lightFace();
        p.withFace = std::min(p.withFace, timeBatch(
                                              [&] {
                                                  studioRender();
                                                  face.lightFace();
                                              },
                                              10));
    };
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            s.selectOne(false);
            face.lightFace();
            a = std::min(a, timeBatch([&] { s.fullRender(); }, 10));
            time(same, [&] { s.fullRender(); });
            time(unselected, [&] { s.stepUnselectedLevel(); });
            s.selectOne(true);
            time(selected, [&] { s.stepSelectedLevel(); });
        }
        s.selectOne(false);
    }
    state.counters["a_us"] = a / 1000;
    state.counters["sameLighting/a"] = same.share(a);
    state.counters["selectedStep/a"] = selected.share(a);
    state.counters["unselected/a"] = unselected.share(a);
}
BENCHMARK(BM_StudioRender_FaceView)->Iterations(1)->Unit(benchmark::kMillisecond);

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
