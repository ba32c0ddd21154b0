// What an open face view adds to a studio's render: the studio's lighting handed to the
// face server, which renders the built-in face. BM_StudioRender_FaceView reports it as a
// fraction of a full render (a) for three kinds of render (goal: at most 0.15).
#include "StudioScene.h"

#include "lighting/LightingSnapshot.h"
#include "pixels/PictureNumbers.h"
#include "platform/Resources.h"
#include "studio/LightingChange.h"

namespace {

using namespace bench;

LightingSnapshot snapshot(const std::vector<std::unique_ptr<LightControl>>& lights)
{
    LightingSnapshot s;
    s.initLightingSnapshot(StudioRender::lightCount);
    for (const auto& lc : lights)
        s.setLight(*lc);
    return s;
}

// The face server of an open face view: the built-in face, summed over its model box
// alone where the face view shows it, lit at every render of the studio with the
// studio's lighting.
class FaceServerScene {
public:
    explicit FaceServerScene(const StudioScene& studio) : studio_(studio)
    {
        const PicturePtr face = resourcePicture(pictures::face);
        if (!face)
            fail("The built-in face picture is missing.");
        auto model = std::make_shared<ModelPictures>();
        model->init(face->clone(), false);
        const PicturePtr silhouette = model->getModelMask();
        if (!silhouette || render_.makeBuffers() != 0)
            fail("No memory for the face server's pictures.");
        render_.setFaceServer(true);
        render_.setModel(model, silhouette.get());
        render_.setModelBox(modelBoxOf(*model, false, StudioRender::floorY));
        lights_ = lightsFor(model, silhouette, render_);
        for (const auto& lc : lights_)
            serverLights_.push_back(lc.get());
        // As the face server's lights: only what the face view shows, no lamps, and no
        // colours in the model-mask picture.
        for (const auto& lc : lights_) {
            lc->setRenderedPart(StudioRender::faceArea);
            lc->setLampShown(false);
            lc->setModelMaskColoured(false);
        }
        lightFace();
    }

    // What a studio's render adds while its face view is open, as the face server does
    // it: the studio's lighting snapshot compared with the server's lights, the changed
    // lights taken, the cache dropped only when an unselected light or the selection
    // changed, and a render when anything changed or the cache is out of date.
    void lightFace()
    {
        const LightingSnapshot studio = snapshot(studio_.lightControls());
        const LightingChange change = lightingChange(serverLights_, studio);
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
    std::vector<const LightControl*> serverLights_;
};

FaceServerScene& faceScene()
{
    static FaceServerScene s(scene());
    return s;
}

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

} // namespace
