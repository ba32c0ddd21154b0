// A studio window's render: the lights summed over the model box and the floor strip,
// the cache of the unselected lights, solo, the backdrop, the masks, the face server,
// the report to the stage, the beams, the Lights menu's Solo, Normal and Show Beams,
// and the painting of the model view, the rig and the frame.
#include "StudioFixture.h"

#include "FixtureModels.h"
#include "LitPictures.h"
#include "platform/Canvas.h"
#include "pixels/Graphics.h"
#include "pixels/Shapes.h"

#include <QImage>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <functional>

namespace {

const Color amber(200, 100, 5);
const Color blue(100, 100, 250);
const Color amberAndBlue(255, 200, 255); // held at 255
const Color marker(255, 0, 255);

// The model box of header(40, 21, 100, 100): 40 to 141 from row 20, summed in blocks
// over columns 40 to 143; the figure itself fills columns 40 to 139, rows 21 to 120.
const modelpic::Header figure = header(40, 21, 100, 100);


class StudioRenderTest : public StudioTest {
protected:
    // A shown studio with the figure installed and no light hung.
    StudioWindow* studio(const modelpic::Header& h = figure)
    {
        StudioWindow* w = StudioWindow::create(*app);
        prepare(*w, h);
        return w;
    }

    static void prepare(StudioWindow& w, const modelpic::Header& h)
    {
        w.installModel(boxModel(h), false);
        takeDown(w, 2);
    }

    static void takeDown(StudioWindow& w, int i)
    {
        w.light(i)->setSelected(false);
        w.light(i)->setHang(false);
        w.invalidateStaticImage();
    }

    // Hangs light i at full and makes its contribution one plain colour all over.
    static void hang(StudioWindow& w, int i, Color c, bool selected = false)
    {
        RigLight* l = w.light(i);
        l->setHang(true);
        l->haveLevel(LightControl::fullLevel);
        l->setSelected(selected);
        l->getImage()->fill(c);
        w.invalidateStaticImage();
    }

    static bool choose(const char* item) { return AppMenuBar::instance()->choose(QLatin1String(item)); }
    static void setSoloByMenu(bool on) { ASSERT_TRUE(choose(on ? "LightsSolo" : "LightsNormal")); }
    static bool checked(const char* item) { return AppMenuBar::instance()->item(QLatin1String(item))->checked(); }


    static ::testing::AssertionResult samePixels(const Picture& a, const Picture& b)
    {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (rgb(a, x, y) != rgb(b, x, y))
                    return ::testing::AssertionFailure() << "differ at (" << x << ", " << y << ")";
        return ::testing::AssertionSuccess();
    }

    static StageWindow& stage() { return App::instance()->stage(); }
    // A model on the stage lit by w: it shows the picture of w's last report.
    static const StageModel& placeOnStage(StudioWindow& w)
    {
        stage().addObjectFromWindow(&w, 278);
        return *stage().stageModels();
    }
};

// A studio that counts how often it sums its unselected lights again.
class CountingStudio : public StudioWindow {
public:
    using StudioWindow::StudioWindow;
    int sums = 0;

protected:
    void onStaticImageSummed() override { ++sums; }
};

// --- The sum -------------------------------------------------------------------------------

TEST_F(StudioRenderTest, LightsAreSummedOverTheModelBoxAndTheFloorStripOnly)
{
    struct Case {
        modelpic::Header model;
        QRect box; // the pixels the blocks of the model box cover
    };
    const Case cases[] = {
        {figure, QRect(QPoint(40, 20), QPoint(143, 149))},
        // A box from 3 to 300: the block that starts at column 299 writes that column
        // and nothing beyond the picture.
        {header(0, 30, 300, 100), QRect(QPoint(3, 30), QPoint(299, 149))},
        // Rounded to 160 .. 261: the last block reaches column 263.
        {header(160, 7, 100, 60), QRect(QPoint(160, 6), QPoint(263, 149))},
    };
    const QRect strip(QPoint(0, 150), QPoint(299, 199));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.left());
        StudioWindow* w = studio(c.model);
        hang(*w, 5, amber);
        hang(*w, 6, blue, true);
        w->imageTheScene();
        // Each channel sum above 255 is held at 255; outside the two rectangles nothing
        // was added.
        EXPECT_TRUE(litExactly(*w->getFinalPicture(), {c.box, strip}, amberAndBlue));
        EXPECT_TRUE(litExactly(*w->renderBuffer(4), {c.box, strip}, amber));
        // The masked copies hold the sum itself.
        EXPECT_TRUE(samePixels(*w->renderBuffer(2), *w->getFinalPicture()));
        EXPECT_TRUE(samePixels(*w->renderBuffer(3), *w->getFinalPicture()));
        delete w;
    }
}

TEST_F(StudioRenderTest, TheViewShowsTheLitFigureAndFloorOverTheBackdrop)
{
    StudioWindow* w = studio();
    hang(*w, 5, amber);
    stage().getDropImage()->fill(Color(0, 0, 255));
    w->imageTheScene();
    const Picture& view = *w->renderBuffer(1);
    EXPECT_EQ(rgb(view, 60, 60), rgbOf(amber));   // the figure
    EXPECT_EQ(rgb(view, 40, 21), rgbOf(amber));   // its corner
    EXPECT_EQ(rgb(view, 141, 60), 0x0000FFu);     // in the box, beside the figure: the backdrop
    EXPECT_EQ(rgb(view, 60, 20), 0x0000FFu);      // above it
    EXPECT_EQ(rgb(view, 10, 149), 0x0000FFu);     // the backdrop's bottom row
    EXPECT_EQ(rgb(view, 10, 150), rgbOf(amber));  // the floor strip, across the whole width
    EXPECT_EQ(rgb(view, 299, 199), rgbOf(amber));
}

TEST_F(StudioRenderTest, AfterASmallerBoxEveryPictureIsBlackOutsideIt)
{
    StudioWindow* w = studio(header(0, 0, 300, 150));
    hang(*w, 5, amber, true);
    w->imageTheScene();
    ASSERT_EQ(rgb(*w->getFinalPicture(), 10, 10), rgbOf(amber));

    const QRect strip(QPoint(0, 150), QPoint(299, 199));
    const QRect box(QPoint(40, 20), QPoint(143, 149));
    // A new model with a smaller box.
    prepare(*w, figure);
    hang(*w, 5, amber, true);
    w->imageTheScene();
    for (int n : {2, 3, 5})
        EXPECT_TRUE(litExactly(*w->renderBuffer(n), {box, strip}, amber)) << n;
    // The box alone changes: the cached sum covers the old box and is summed again.
    w->setObjectBounds(100, 101, 100, 150);
    w->light(5)->setSelected(false);
    w->imageTheScene();
    const QRect small(QPoint(100, 100), QPoint(103, 149));
    for (int n : {2, 3, 4, 5})
        EXPECT_TRUE(litExactly(*w->renderBuffer(n), {small, strip}, amber)) << n;
    // Solo with nothing selected: black everywhere.
    ASSERT_TRUE(choose("LightsSolo"));
    EXPECT_TRUE(litExactly(*w->getFinalPicture(), {}, colors::black));
}

TEST_F(StudioRenderTest, AViewRedrawnInPartsIsTheViewDrawnWhole)
{
    StudioWindow* w = studio();
    hang(*w, 5, amber, true);
    hang(*w, 6, blue);
    // Half-transparent edges on the figure, so that it is blended over the backdrop there.
    const PicturePtr& mask = w->renderBuffer(2)->mask();
    for (int y = 21; y < 121; ++y)
        for (int x : {40, 41, 138, 139})
            mask->setPixel(x, y, Color(128, 128, 128));
    const PicturePtr stageDrop = stage().getDropImage();
    stageDrop->fill(Color(0, 90, 0));
    w->bringToFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const auto shownView = [&] {
        const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
        const QPoint at = w->content()->mapTo(w, QPoint(250, 171)) * shot.devicePixelRatio();
        return shot.copy(QRect(at, QSize(300, 200) * shot.devicePixelRatio()));
    };

    struct Step {
        const char* change;
        std::function<void()> make;
    };
    const Step steps[] = {
        {"the selected light dims", [&] { w->light(5)->getImage()->fill(Color(90, 40, 2)); }},
        {"an unselected light changes", [&] {
             w->light(6)->getImage()->fill(Color(0, 0, 70));
             w->invalidateStaticImage();
         }},
        {"the backdrop is drawn on", [&] { stageDrop->fill(Color(120, 0, 0)); }},
        {"a new backdrop", [&] {
             PicturePtr drop = Picture::create(480, 264, Color(30, 30, 200));
             w->haveStageDropPic(drop);
         }},
        {"solo", [&] { setSoloByMenu(true); }},
        {"normal", [&] { setSoloByMenu(false); }},
        {"a smaller box", [&] {
             w->setObjectBounds(60, 100, 50, 149);
             w->invalidateStaticImage();
         }},
        {"another model, mirrored", [&] { w->installModel(boxModel(header(100, 40, 60, 80)), true); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        w->imageTheScene();
        const PicturePtr drawnInParts = w->renderBuffer(1)->clone();
        const QImage shownInParts = shownView();
        // A mark in the view makes the next render draw all of it again.
        w->renderBuffer(1)->setPixel(150, 195, marker);
        w->imageTheScene();
        EXPECT_NE(rgb(*w->renderBuffer(1), 150, 195), rgbOf(marker));
        EXPECT_TRUE(samePixels(*drawnInParts, *w->renderBuffer(1)));
        EXPECT_EQ(shownInParts, shownView());
    }
}

TEST_F(StudioRenderTest, ANewBackdropIsComposedIntoAHiddenViewOnlyWhenItIsShown)
{
    StudioWindow* w = studio();
    hang(*w, 5, amber, true);
    hang(*w, 6, blue);
    w->imageTheScene();
    const StageModel& onStage = placeOnStage(*w);
    const PicturePtr reported = onStage.getPic();
    const int renders = w->renderCount();
    w->hide();

    // The stage relights its backdrop and hands it to every studio.
    const PicturePtr drop = stage().getDropImage();
    drop->fill(Color(0, 90, 0));
    app->stageDropChanged(drop);
    QCoreApplication::processEvents();
    // Nothing is rendered, nothing goes to the stage, and the hidden view waits.
    EXPECT_EQ(w->renderCount(), renders);
    EXPECT_EQ(onStage.getPic(), reported);
    EXPECT_FALSE(w->modelViewUpToDate());

    w->bringToFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->modelViewUpToDate());
    EXPECT_EQ(w->renderCount(), renders);
    const QImage shown = w->stageView()->grab().toImage();
    const PicturePtr composed = w->renderBuffer(1)->clone();
    EXPECT_EQ(rgb(*composed, 60, 20), 0x005A00u); // the new backdrop above the figure

    // A render drawing the whole view anew gives the same picture.
    w->renderBuffer(1)->setPixel(150, 195, marker);
    w->imageTheScene();
    EXPECT_TRUE(samePixels(*composed, *w->renderBuffer(1)));
    EXPECT_EQ(shown, w->stageView()->grab().toImage());
}

// --- The cache ---------------------------------------------------------------------------------

TEST_F(StudioRenderTest, TheUnselectedLightsAreSummedOnceUntilTheCacheIsCleared)
{
    auto* w = new CountingStudio(*app);
    w->open();
    prepare(*w, figure);
    hang(*w, 5, amber);
    hang(*w, 6, Color(1, 2, 3), true);
    w->sums = 0;
    w->imageTheScene();
    w->imageTheScene();
    EXPECT_EQ(w->sums, 1);
    EXPECT_TRUE(w->staticImageValid());

    // A selected light changes: shown at the next render, on top of the cached sum.
    w->light(6)->getImage()->fill(Color(0, 0, 40));
    w->imageTheScene();
    EXPECT_EQ(rgb(*w->getFinalPicture(), 60, 60), 0xC8642Du);
    EXPECT_EQ(w->sums, 1);

    // An unselected light changes behind the cache's back: the render copies the cache.
    w->light(5)->getImage()->fill(Color(10, 10, 10));
    w->imageTheScene();
    EXPECT_EQ(rgb(*w->getFinalPicture(), 60, 60), 0xC8642Du);
    EXPECT_EQ(w->sums, 1);
    // Once the cache is cleared the light is summed again.
    w->invalidateStaticImage();
    w->imageTheScene();
    EXPECT_EQ(rgb(*w->getFinalPicture(), 60, 60), 0x0A0A32u);
    EXPECT_EQ(w->sums, 2);

    // A model installed, or a new box, clears it; the same box does not.
    w->installModel(boxModel(figure), false);
    EXPECT_FALSE(w->staticImageValid());
    w->imageTheScene();
    w->setObjectBounds(40, 140, 21, 150);
    EXPECT_TRUE(w->staticImageValid());
    w->setObjectBounds(40, 150, 21, 150);
    EXPECT_FALSE(w->staticImageValid());
}

TEST_F(StudioRenderTest, SoloShowsTheSelectedLightsAndLeavesTheCacheAlone)
{
    auto* w = new CountingStudio(*app);
    w->open();
    w->bringToFront();
    prepare(*w, figure);
    hang(*w, 5, amber, true);
    hang(*w, 6, blue);
    hang(*w, 7, Color(0, 0, 0));
    w->light(7)->haveLevel(0); // hung but dark: neither summed nor beamed
    w->light(7)->getImage()->fill(Color(90, 90, 90));
    w->sums = 0;
    w->imageTheScene();
    ASSERT_EQ(w->sums, 1);
    EXPECT_EQ(rgb(*w->getFinalPicture(), 60, 60), rgbOf(amberAndBlue));
    EXPECT_EQ(w->beamGroup().count(), 2);

    EXPECT_TRUE(choose("LightsSolo"));
    EXPECT_TRUE(w->solo());
    EXPECT_EQ(rgb(*w->getFinalPicture(), 60, 60), rgbOf(amber));
    EXPECT_EQ(rgb(*w->getFinalPicture(), 10, 170), rgbOf(amber));
    EXPECT_EQ(rgb(*w->renderBuffer(1), 60, 60), rgbOf(amber));
    EXPECT_EQ(rgb(*w->renderBuffer(4), 60, 60), rgbOf(blue)); // the cache keeps the unselected sum
    EXPECT_EQ(w->beamGroup().count(), 1);

    // In solo with no light selected the figure and the floor are black and no beam shows.
    w->light(5)->setSelected(false);
    w->invalidateStaticImage();
    w->imageTheScene();
    EXPECT_TRUE(litExactly(*w->getFinalPicture(), {}, colors::black));
    EXPECT_EQ(rgb(*w->renderBuffer(1), 60, 60), 0u);
    EXPECT_EQ(w->beamGroup().count(), 0);
    EXPECT_EQ(w->sums, 1);

    // Back to normal: the unselected lights are summed once, now both of them.
    EXPECT_TRUE(choose("LightsNormal"));
    EXPECT_FALSE(w->solo());
    EXPECT_EQ(rgb(*w->getFinalPicture(), 60, 60), rgbOf(amberAndBlue));
    EXPECT_EQ(w->sums, 2);
}

// --- The backdrop ------------------------------------------------------------------------------

TEST_F(StudioRenderTest, TheBackdropStandsOnTheFloorLineCentredByItsMiddleColumns)
{
    // Each backdrop pixel tells where it came from.
    const auto backdrop = [](int w, int h) {
        PicturePtr p = Picture::create(w, h, colors::black);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p->setPixel(x, y, Color(x & 0xFF, y & 0xFF, 1 + (x >> 8) + 2 * (y >> 8)));
        return p;
    };
    struct Case {
        QSize size;
        QPoint at; // where its top-left corner lands
    };
    const Case cases[] = {
        {{480, 264}, {-90, -114}}, // the stage's own
        {{300, 150}, {0, 0}},
        {{301, 150}, {0, 0}},     // (300 - 301) / 2 truncated toward zero
        {{299, 150}, {0, 0}},
        {{302, 40}, {-1, 110}},
        {{18, 18}, {141, 132}},
        {{100, 300}, {100, -150}},
    };
    // No model: the view is the backdrop alone, black where it does not reach.
    StudioWindow* w = StudioWindow::create(*app);
    const StageModel& onStage = placeOnStage(*w);
    const PicturePtr reported = onStage.getPic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        PicturePtr drop = backdrop(c.size.width(), c.size.height());
        w->haveStageDropPic(drop);
        EXPECT_EQ(w->stageDropPic(), drop);
        const Picture& view = *w->renderBuffer(1);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                const QPoint from = QPoint(x, y) - c.at;
                const uint32_t expected = drop->bounds().contains(from) ? drop->row(from.y())[from.x()] & 0xFFFFFFu : 0;
                ASSERT_EQ(rgb(view, x, y), expected) << x << "," << y;
            }
    }
    // Nothing goes to the stage from a studio without a model.
    EXPECT_EQ(onStage.getPic(), reported);
}

// --- The face server and the stage -------------------------------------------------------------

TEST_F(StudioRenderTest, TheFaceServerSumsItsModelBoxWhereTheFaceViewShowsItAndStopsThere)
{
    StudioWindow* face = StudioWindow::create(*app, false);
    face->setFaceServer(true);
    prepare(*face, figure);
    hang(*face, 5, amber);
    hang(*face, 6, blue, true);
    for (int n : {1, 2, 3})
        face->renderBuffer(n)->fill(marker);
    const StageModel& onStage = placeOnStage(*face);
    const PicturePtr reported = onStage.getPic();
    const int beams = face->beamGroup().count();

    for (bool solo : {false, true}) {
        if (solo) {
            face->bringToFront();
            ASSERT_TRUE(choose("LightsSolo"));
        }
        face->imageTheScene();
        // The blocks of the box that reach into the face view, its top left 75 x 100.
        EXPECT_TRUE(litExactly(*face->getFinalPicture(), {QRect(QPoint(40, 20), QPoint(75, 99))},
                               solo ? blue : amberAndBlue));
        // No view, no masked copies, no report, no beams.
        for (int n : {1, 2, 3})
            EXPECT_EQ(rgb(*face->renderBuffer(n), 60, 60), rgbOf(marker)) << n;
        EXPECT_EQ(onStage.getPic(), reported);
        EXPECT_EQ(face->beamGroup().count(), beams);
    }
}

TEST_F(StudioRenderTest, EveryRenderOfAStudioWithAModelReportsItToTheStage)
{
    StudioWindow* w = studio();
    StudioWindow* other = studio();
    hang(*w, 5, amber);
    const StageModel& mine = placeOnStage(*w);
    const StageModel& theirs = placeOnStage(*other);
    const PicturePtr theirsBefore = theirs.getPic()->clone();
    ASSERT_NE(rgb(*mine.getPic(), 20, 40), rgbOf(amber)); // the render before the light hung
    w->imageTheScene();
    // The new lighting, and only for the models that this studio lights.
    EXPECT_TRUE(samePixels(*theirs.getPic(), *theirsBefore));
    const PicturePtr object = mine.getPic();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->bounds().size(), QSize(100, 178 - 21));
    EXPECT_EQ(rgb(*object, 20, 40), rgbOf(amber)); // studio pixel (60, 60)
    EXPECT_EQ(object->maskLevel(20, 40), 0);
    EXPECT_EQ(object->maskLevel(20, 140), 255); // below the figure
}

// --- Beams -----------------------------------------------------------------------------------------

TEST_F(StudioRenderTest, EachActiveLightGetsAWedgeFromItsLampTowardTheModel)
{
    StudioWindow* w = studio();
    for (int i = 1; i <= StudioWindow::lightCount; ++i) {
        w->light(i)->setHang(true);
        w->light(i)->haveColor(Color(3 * i, 255 - 3 * i, 128), QStringLiteral("G%1").arg(i));
        w->light(i)->haveLevel(i % 10 == 0 ? 0 : 30 + i);
    }
    w->imageTheScene();
    // The target: the model view's centre, 20 pixels up.
    const int tx = 250 + 150, ty = 171 + 100 - 20;
    ASSERT_EQ(QPoint(w->stageView()->left(), w->stageView()->top()), QPoint(250, 171));

    const Group2D& beams = w->beamGroup();
    ASSERT_EQ(beams.count(), StudioWindow::lightCount - 7); // lights 10, 20 ... 70 are dark
    int k = 0;
    bool right = false, above = false;
    for (int i = 1; i <= StudioWindow::lightCount; ++i) {
        const RigLight& l = *w->light(i);
        if (!l.isActive())
            continue;
        SCOPED_TRACE(i);
        const auto* beam = dynamic_cast<const ArcShape*>(beams.item(k++));
        ASSERT_NE(beam, nullptr);
        const int px = l.left() + 7, py = l.top() + 7;
        const int dx = tx - px, dy = ty - py;
        const int d = int(std::sqrt(double(dx * dx + dy * dy)));
        const double a = 100.0 / d;
        double start = (dx != 0 ? std::atan(double(dy) / dx) : (dy > 0 ? 1 : -1) * std::acos(0.0)) - a / 2;
        if (tx < px) {
            start += 3.1416;
            right = true;
        }
        above = above || (dx == 0 && dy > 0);
        EXPECT_EQ(beam->x, px);
        EXPECT_EQ(beam->y, py);
        EXPECT_EQ(beam->width, 2);
        EXPECT_EQ(beam->height, 2);
        EXPECT_DOUBLE_EQ(beam->scale, 0.8 * d);
        EXPECT_DOUBLE_EQ(beam->arcAngle, a);
        EXPECT_NEAR(beam->startAngle, start, 1e-6);
        EXPECT_EQ(beam->fillColor, l.getDimmedColor());
        EXPECT_EQ(beam->fill, 50);
    }
    EXPECT_TRUE(right) << "no light right of the target";
    EXPECT_TRUE(above) << "no light straight above the target";
}

TEST_F(StudioRenderTest, ALightStraightAboveTheTargetPointsStraightDown)
{
    StudioWindow* w = studio();
    // The light on the centre line nearest above the target.
    int above = 0;
    for (int i = 1; i <= StudioWindow::lightCount; ++i) {
        const RigLight& l = *w->light(i);
        if (l.left() + 7 == 400 && l.top() + 7 < 251 && (!above || l.top() > w->light(above)->top()))
            above = i;
    }
    ASSERT_NE(above, 0);
    hang(*w, above, amber);
    w->light(above)->haveColor(Color(255, 255, 255), QStringLiteral("N/C"));
    w->imageTheScene();
    ASSERT_EQ(w->beamGroup().count(), 1);
    const auto* beam = dynamic_cast<const ArcShape*>(w->beamGroup().item(0));
    ASSERT_NE(beam, nullptr);
    EXPECT_NEAR(beam->startAngle + beam->arcAngle / 2, std::acos(0.0), 1e-6);

    // Drawn: filled straight below the lamp, nothing above it or beside the axis far down.
    auto pic = Picture::create(800, 400, colors::black);
    {
        Graphics g(*pic);
        w->beamGroup().drawInto(g, 0, 0);
    }
    const int px = 400, py = w->light(above)->top() + 7;
    const int reach = int(beam->scale);
    EXPECT_NE(rgb(*pic, px, py + reach / 2), 0u);
    EXPECT_NE(rgb(*pic, px, py + reach - 3), 0u);
    EXPECT_EQ(rgb(*pic, px, py - 5), 0u);
    EXPECT_EQ(rgb(*pic, px, py + reach + 3), 0u);
    EXPECT_EQ(rgb(*pic, px + 30, py + reach / 2), 0u);
    EXPECT_EQ(rgb(*pic, px - 30, py + reach / 2), 0u);
}

// --- The Lights menu --------------------------------------------------------------------------------

TEST_F(StudioRenderTest, SoloAndNormalRenderOnlyWhenTheyChangeSomething)
{
    StudioWindow* w = studio();
    hang(*w, 5, amber, true);
    hang(*w, 6, blue);
    const StageModel& onStage = placeOnStage(*w);
    w->bringToFront();
    w->imageTheScene();
    EXPECT_TRUE(checked("LightsNormal"));
    EXPECT_FALSE(checked("LightsSolo"));

    // A mark in the view survives exactly when nothing renders.
    const auto mark = [&] { w->renderBuffer(1)->setPixel(5, 5, marker); };
    const auto rendered = [&] { return rgb(*w->renderBuffer(1), 5, 5) != rgbOf(marker); };
    struct Step {
        const char* item;
        bool solo, renders;
    };
    const Step steps[] = {
        {"LightsNormal", false, false}, // not in solo: nothing changes
        {"LightsSolo", true, true},
        {"LightsSolo", true, false}, // already in solo
        {"LightsNormal", false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.item);
        mark();
        const PicturePtr reported = onStage.getPic();
        EXPECT_TRUE(choose(s.item)); // the studio always answers them
        EXPECT_EQ(w->solo(), s.solo);
        EXPECT_EQ(checked("LightsSolo"), s.solo);
        EXPECT_EQ(checked("LightsNormal"), !s.solo);
        EXPECT_EQ(rendered(), s.renders);
        EXPECT_EQ(onStage.getPic() != reported, s.renders);
        EXPECT_EQ(rgb(*w->getFinalPicture(), 60, 60), rgbOf(s.solo ? amber : amberAndBlue));
    }
}

TEST_F(StudioRenderTest, ShowBeamsTogglesAndRebuildsTheBeamsWithoutRendering)
{
    StudioWindow* w = studio();
    hang(*w, 5, amber);
    const StageModel& onStage = placeOnStage(*w);
    w->bringToFront();
    w->imageTheScene();
    const Color before = dynamic_cast<const ArcShape&>(*w->beamGroup().item(0)).fillColor;
    EXPECT_FALSE(w->showBeams());
    EXPECT_FALSE(checked("LightsShowBeams"));

    for (bool on : {true, false}) {
        // A change the next render would show; Show Beams rebuilds the beams from it
        // but does not render the picture.
        w->light(5)->haveLevel(on ? 50 : 80);
        w->renderBuffer(1)->setPixel(5, 5, marker);
        const PicturePtr reported = onStage.getPic();
        EXPECT_FALSE(choose("LightsShowBeams")); // left to the application, which has no such command
        EXPECT_EQ(w->showBeams(), on);
        EXPECT_EQ(checked("LightsShowBeams"), on);
        ASSERT_EQ(w->beamGroup().count(), 1);
        const Color now = dynamic_cast<const ArcShape&>(*w->beamGroup().item(0)).fillColor;
        EXPECT_EQ(now, w->light(5)->getDimmedColor());
        EXPECT_NE(now, before);
        EXPECT_EQ(rgb(*w->renderBuffer(1), 5, 5), rgbOf(marker));
        EXPECT_EQ(onStage.getPic(), reported);
    }
}

// --- Painting ---------------------------------------------------------------------------------------

TEST_F(StudioRenderTest, TheModelViewIsFramedByBlackBandsAndTheFloorLines)
{
    StudioWindow* w = StudioWindow::create(*app); // no model: the view shows the lit backdrop
    w->imageTheScene();
    const QImage view = w->stageView()->grab().toImage();
    ASSERT_EQ(view.size(), QSize(300, 200));
    const auto at = [&](int x, int y) { return view.pixel(x, y) & 0xFFFFFFu; };
    // The backdrop's pixel shown at (x, y): its middle columns stand on row 149.
    const auto drop = [&](int x, int y) { return rgb(*w->stageDropPic(), x + 90, y + 114); };
    EXPECT_NE(drop(150, 100), 0u);
    EXPECT_EQ(at(150, 100), drop(150, 100));
    EXPECT_EQ(at(0, 0), 0u);   // left band, 30 wide
    EXPECT_EQ(at(29, 149), 0u);
    EXPECT_EQ(at(30, 100), drop(30, 100));
    EXPECT_EQ(at(270, 0), 0u); // right band
    EXPECT_EQ(at(269, 100), drop(269, 100));
    EXPECT_EQ(at(150, 189), 0u); // below the backdrop
    EXPECT_EQ(at(150, 195), 0u); // the bottom band
    // The floor's outline in dark grey: the front edge and the two sides.
    EXPECT_EQ(at(150, 190), 0x404040u);
    EXPECT_EQ(at(15, 190), 0x404040u);
    EXPECT_EQ(at(75, 150), 0x404040u);
    EXPECT_EQ(at(226, 150), 0x404040u);
    EXPECT_EQ(at(286, 190), 0x404040u);

    // The window's frame shows in its top row, above the rig.
    const QImage content = w->content()->grab().toImage();
    EXPECT_EQ(content.pixel(100, 0) & 0xFFFFFFu, 0x303030u);
}

TEST_F(StudioRenderTest, BeamsAreDrawnOverTheRigAndTheViewOnlyWhileShown)
{
    StudioWindow* w = studio();
    // The lamp farthest from the model, so that its beam crosses the rig first.
    int light = 1;
    const auto throw2 = [&](int i) {
        const QPoint p(w->light(i)->left() + 7 - 400, w->light(i)->top() + 7 - 251);
        return p.x() * p.x() + p.y() * p.y();
    };
    for (int i = 2; i <= StudioWindow::lightCount; ++i)
        if (throw2(i) > throw2(light))
            light = i;
    hang(*w, light, amber);
    w->light(light)->haveColor(Color(255, 255, 255), QStringLiteral("N/C"));
    w->imageTheScene();
    const auto* beam = dynamic_cast<const ArcShape*>(w->beamGroup().item(0));
    ASSERT_NE(beam, nullptr);
    // A point on the beam's axis, halfway out, in window coordinates, and one just short
    // of its tip, which lies in the model view.
    const double axis = beam->startAngle + beam->arcAngle / 2;
    const auto along = [&](double part) {
        return QPoint(int(beam->x + std::cos(axis) * beam->scale * part), int(beam->y + std::sin(axis) * beam->scale * part));
    };
    const QPoint onRig = along(0.5), inView = along(0.97);
    const QPoint viewOrigin(250, 171), rigOrigin(0, 1);
    ASSERT_TRUE(QRect(viewOrigin, QSize(300, 200)).contains(inView));
    ASSERT_FALSE(QRect(viewOrigin, QSize(300, 200)).contains(onRig));

    // The two points as painted with the beams hidden, shown, and hidden again.
    const auto paintedAt = [&] {
        const QImage rig = w->findChild<Canvas*>(QStringLiteral("canGrid"))->grab().toImage();
        const QImage view = w->stageView()->grab().toImage();
        return std::pair{rig.pixel(onRig - rigOrigin) & 0xFFFFFFu, view.pixel(inView - viewOrigin) & 0xFFFFFFu};
    };
    const auto hidden = paintedAt();
    w->bringToFront();
    choose("LightsShowBeams");
    const auto shown = paintedAt();
    EXPECT_NE(shown.first, hidden.first);
    EXPECT_NE(shown.second, hidden.second);
    choose("LightsShowBeams");
    EXPECT_EQ(paintedAt(), hidden);
}

TEST_F(StudioRenderTest, EachRenderAndTheBeamsReachTheScreenAtOnce)
{
    StudioWindow* w = studio();
    hang(*w, 5, amber);
    w->light(5)->haveColor(Color(255, 0, 0), QStringLiteral("R27")); // a red beam over the white backdrop
    w->light(5)->getImage()->fill(amber);
    w->imageTheScene();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // What the screen shows at a point of the window, from the window's backing store.
    const auto onScreen = [&](QPoint p) {
        const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
        const QPoint at = w->content()->mapTo(w, p) * shot.devicePixelRatio();
        return shot.pixel(at) & 0xFFFFFFu;
    };
    const QPoint figure(250 + 60, 171 + 60), floor(250 + 150, 171 + 170);
    EXPECT_EQ(onScreen(figure), rgbOf(amber));

    // Renders show without any event processed in between, beams hidden or shown.
    w->light(5)->getImage()->fill(blue);
    w->invalidateStaticImage();
    w->imageTheScene();
    EXPECT_EQ(onScreen(figure), rgbOf(blue));
    EXPECT_EQ(onScreen(floor), rgbOf(blue));
    ASSERT_FALSE(choose("LightsShowBeams"));
    // The beam's tip lies in the view: it shows over the picture there.
    const auto* beam = dynamic_cast<const ArcShape*>(w->beamGroup().item(0));
    ASSERT_NE(beam, nullptr);
    const double axis = beam->startAngle + beam->arcAngle / 2;
    const QPoint tip(int(beam->x + std::cos(axis) * beam->scale * 0.97), int(beam->y + std::sin(axis) * beam->scale * 0.97));
    ASSERT_TRUE(QRect(250, 171, 300, 200).contains(tip));
    const uint32_t withBeam = onScreen(tip);
    w->light(5)->getImage()->fill(amber);
    w->invalidateStaticImage();
    w->imageTheScene();
    EXPECT_EQ(onScreen(figure), rgbOf(amber));
    EXPECT_EQ(onScreen(tip), withBeam);
    ASSERT_FALSE(choose("LightsShowBeams"));
    EXPECT_NE(onScreen(tip), withBeam);
}

} // namespace
