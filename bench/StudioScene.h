#pragma once
// The studio's render on the bundled "Torsa" lit from all 70 positions, made without any
// window, with pixman's sum and a plain copy of the same pictures as yardsticks. Shared
// by the benchmarks that compare other work with a studio's render.
#include "BenchFixtures.h"
#include "lighting/LightControl.h"
#include "lighting/ModelPictures.h"
#include "pixels/Folders.h"
#include "pixels/ImageFiles.h"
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
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace bench {

constexpr int lights = StudioRender::lightCount;
constexpr int frameWidth = StudioRender::frameWidth;
constexpr int frameHeight = StudioRender::frameHeight;

[[noreturn]] inline void fail(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

// Writes into picture memory that Picture owns; the images are unref'd before it goes.
inline pixman_image_t* wrap(const Picture& p)
{
    auto* bits = const_cast<uint32_t*>(p.row(0));
    // The pictures are opaque (alpha 0xFF), so ADD on a8r8g8b8 gives exactly the
    // studio's pixels, and it is pixman's fastest ADD path.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width(), p.height(), bits, int(p.image().bytesPerLine()));
}

// The 70 lights of a render, given the model as a studio gives it: one picture masked
// by the figure, shared.
inline std::vector<std::unique_ptr<LightControl>> lightsFor(const std::shared_ptr<ModelPictures>& model,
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
        const QString models = QDir(folders::appFolder()).filePath(QStringLiteral("Models"));
        const PicturePtr file = imagefiles::openPicture(folders::findChild(models, QStringLiteral("Torsa.tmd")));
        if (!file)
            fail("The model \"Torsa\" was not found beside the benchmark.");
        auto model = std::make_shared<ModelPictures>();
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

inline StudioScene& scene()
{
    return benchFixture<StudioScene>();
}

// Nanoseconds per call of step over a batch of n calls.
template <typename Step> inline double timeBatch(Step step, int n)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        step();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / n;
}

} // namespace bench
