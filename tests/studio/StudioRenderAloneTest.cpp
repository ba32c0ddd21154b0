// The studio's render without any window: lights summed over the model box and the
// floor strip, the cache of the unselected lights, solo, the face server, the
// background, the part of the view drawn, and buffers that cannot be made.
#include "FixtureModels.h"
#include "LitPictures.h"
#include "lighting/LightControl.h"
#include "lighting/ModelPictures.h"
#include "studio/ModelBox.h"
#include "studio/StudioRender.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

const Color amber(200, 100, 5);
const Color blue(100, 100, 250);
const Color amberAndBlue(255, 200, 255); // held at 255

// The figure of header(40, 21, 100, 100): its box is summed in blocks over columns 40
// to 143 from row 20 down to the deck; the floor strip is rows 150 to 199.
const QRect figureCover(QPoint(40, 20), QPoint(143, 149));
const QRect floorStrip(QPoint(0, 150), QPoint(299, 199));

uint32_t rgb(const Picture& p, int x, int y)
{
    return p.row(y)[x] & 0x00FFFFFFu;
}



::testing::AssertionResult samePixels(const Picture& a, const Picture& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (rgb(a, x, y) != rgb(b, x, y))
                return ::testing::AssertionFailure() << "differ at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// A render with the 70 lights of a rig, none hung, the figure installed, and a plain
// 300 x 150 backdrop that covers everything above the floor.
class StudioRenderAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(render.makeBuffers(), 0);
        std::array<const LightControl*, StudioRender::lightCount> list;
        for (int i = 1; i <= StudioRender::lightCount; ++i) {
            lights.push_back(std::make_unique<LightControl>(i));
            lights.back()->initLightControl(i, nullptr);
            list[size_t(i - 1)] = lights.back().get();
        }
        render.setLights(list);
        auto model = std::make_shared<ModelPictures>();
        model->init(boxModel(header(40, 21, 100, 100)), false);
        const PicturePtr silhouette = model->getModelMask();
        render.setModel(model, silhouette.get());
        render.setModelBox(modelBoxOf(*model, false, StudioRender::floorY));
        render.setBackdrop(backdrop);
    }

    // Hangs light i at full and makes its contribution one plain colour all over.
    void hang(int i, Color c, bool selected = false)
    {
        LightControl& l = light(i);
        l.setHang(true);
        l.haveLevel(LightControl::fullLevel);
        l.setSelected(selected);
        l.getImage()->fill(c);
        render.invalidateCache();
    }

    LightControl& light(int i) { return *lights[size_t(i - 1)]; }
    const Picture& sum() const { return *render.sum(); }
    const Picture& view() const { return *render.buffer(1); }

    StudioRender render;
    std::vector<std::unique_ptr<LightControl>> lights;
    const PicturePtr backdrop = Picture::create(300, 150, Color(0, 90, 0));
};

TEST_F(StudioRenderAlone, TheLightsAreSummedOverTheModelBoxAndTheFloorStrip)
{
    hang(5, amber);
    hang(6, blue, true);
    hang(7, Color(90, 90, 90));
    light(7).haveLevel(0); // hung but dark: not summed
    light(7).getImage()->fill(Color(90, 90, 90));
    const StudioRender::Result r = render.render();
    EXPECT_TRUE(r.cacheSummed);
    EXPECT_TRUE(render.cacheValid());
    EXPECT_EQ(r.drawn, QRegion(0, 0, 300, 200));
    EXPECT_TRUE(litExactly(sum(), {figureCover, floorStrip}, amberAndBlue));
    EXPECT_TRUE(litExactly(*render.buffer(4), {figureCover, floorStrip}, amber));
    EXPECT_TRUE(samePixels(*render.buffer(2), sum()));
    EXPECT_TRUE(samePixels(*render.buffer(3), sum()));
    // The view: the lit figure and floor over the backdrop.
    EXPECT_EQ(rgb(view(), 60, 60), rgbOf(amberAndBlue));
    EXPECT_EQ(rgb(view(), 141, 60), 0x005A00u); // in the box, beside the figure
    EXPECT_EQ(rgb(view(), 10, 175), rgbOf(amberAndBlue));
}

TEST_F(StudioRenderAlone, SelectedLightsOverAValidCacheGiveTheFullRender)
{
    hang(3, amber);
    hang(4, Color(20, 0, 60), true);
    hang(5, blue);
    hang(6, Color(0, 30, 0), true);
    render.render();
    struct Step {
        const char* change;
        int light;
        Color now;
    };
    const Step steps[] = {
        {"a selected light dims", 4, Color(10, 0, 30)},
        {"another selected light brightens", 6, Color(0, 200, 40)},
        {"a selected light goes black", 4, colors::black},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.change);
        light(s.light).getImage()->fill(s.now);
        const StudioRender::Result onCache = render.render();
        EXPECT_FALSE(onCache.cacheSummed);
        // Only the summed rectangles of the view are drawn again.
        EXPECT_FALSE(onCache.drawn.isEmpty());
        EXPECT_TRUE(onCache.drawn.subtracted(QRegion(figureCover) | floorStrip).isEmpty());
        const PicturePtr sumOnCache = render.sum()->clone();
        const PicturePtr viewOnCache = render.buffer(1)->clone();

        render.invalidateCache();
        EXPECT_TRUE(render.render().cacheSummed);
        EXPECT_TRUE(samePixels(*sumOnCache, sum()));
        EXPECT_TRUE(samePixels(*viewOnCache, view()));
    }
}

TEST_F(StudioRenderAlone, SoloShowsTheSelectedLightsAndKeepsTheCache)
{
    hang(5, amber, true);
    hang(6, blue);
    render.render();
    render.setSolo(true);
    EXPECT_FALSE(render.render().cacheSummed);
    EXPECT_TRUE(litExactly(sum(), {figureCover, floorStrip}, amber));
    EXPECT_TRUE(litExactly(*render.buffer(4), {figureCover, floorStrip}, blue));
    EXPECT_EQ(rgb(view(), 60, 60), rgbOf(amber));

    // Nothing selected: the figure and the floor are black, in the view too.
    light(5).setSelected(false);
    render.invalidateCache();
    EXPECT_FALSE(render.render().cacheSummed);
    EXPECT_TRUE(litExactly(sum(), {}, colors::black));
    EXPECT_EQ(rgb(view(), 60, 60), 0u);
    EXPECT_EQ(rgb(view(), 10, 175), 0u);

    // Back to normal: the unselected lights, now both, are summed once.
    render.setSolo(false);
    EXPECT_TRUE(render.render().cacheSummed);
    EXPECT_TRUE(litExactly(sum(), {figureCover, floorStrip}, amberAndBlue));
}

TEST_F(StudioRenderAlone, TheFaceServerSumsItsModelBoxAloneWhereTheFaceViewShowsIt)
{
    hang(5, amber);
    hang(6, blue, true);
    const Color marker(255, 0, 255);
    for (int n : {1, 2, 3})
        render.buffer(n)->fill(marker);
    render.setFaceServer(true);
    for (bool solo : {false, true}) {
        SCOPED_TRACE(solo);
        render.setSolo(solo);
        EXPECT_TRUE(render.render().drawn.isEmpty());
        // Only the blocks that reach into the face view, its top left 75 x 100.
        EXPECT_TRUE(litExactly(sum(), {QRect(QPoint(40, 20), QPoint(75, 99))}, solo ? blue : amberAndBlue));
        for (int n : {1, 2, 3})
            EXPECT_EQ(rgb(*render.buffer(n), 60, 60), rgbOf(marker)) << n;
    }
}

TEST_F(StudioRenderAlone, TheBackgroundShowsWhileTheBackdropDoesNot)
{
    hang(5, amber);
    render.render();
    const Color grey(64, 64, 64);
    render.setBackground(grey);
    // While the backdrop shows, the background is not seen.
    render.render();
    EXPECT_EQ(rgb(view(), 10, 10), 0x005A00u);
    render.setShowsBackdrop(false);
    EXPECT_EQ(render.render().drawn, QRegion(0, 0, 300, 200));
    EXPECT_EQ(rgb(view(), 10, 10), rgbOf(grey));
    EXPECT_EQ(rgb(view(), 141, 60), rgbOf(grey));
    EXPECT_EQ(rgb(view(), 60, 60), rgbOf(amber));
    EXPECT_EQ(rgb(view(), 10, 175), rgbOf(amber));
}

TEST(StudioRenderBuffers, ABufferThatCannotBeMadeIsNamedAndNothingRenders)
{
    for (int failing = 1; failing <= StudioRender::bufferCount; ++failing) {
        SCOPED_TRACE(failing);
        StudioRender render;
        std::vector<int> asked;
        const int failed = render.makeBuffers([&](int n) {
            asked.push_back(n);
            return n == failing ? nullptr : StudioRender::newBuffer(n);
        });
        EXPECT_EQ(failed, failing);
        EXPECT_EQ(int(asked.size()), failing); // none made after it
        EXPECT_FALSE(render.hasBuffers());
        EXPECT_EQ(render.sum(), nullptr);
        EXPECT_TRUE(render.render().drawn.isEmpty());
        EXPECT_EQ(render.renders(), 0);
    }
}

} // namespace
