// Installing models in a studio window: the rounded box, the masks, every light's
// model, the object picture for the stage, titles, Flip and models that cannot be had.
#include "StudioFixture.h"

#include "FixtureModels.h"
#include "platform/Resources.h"
#include "studio/ModelBox.h"

#include <QDir>
#include <QFile>
#include <map>

namespace {

// A full white light through a fully lit view: the colour product (x * y) >> 8.
constexpr uint32_t litWhite = 0xFEFEFEu;

// A light control that counts its renders.
class CountingLight : public RigLight {
public:
    using RigLight::RigLight;
    // Reset to zero by the test after the studio opens, so that only the renders of the step under
    // test are counted.
    int renders = 0;

protected:
    // Each call adds one; the install test expects exactly one per hung light and none for the
    // others.
    void onRendered() override { ++renders; }
};

// Overrides makeLight so that every light the studio builds is a CountingLight. That is the only
// reason the static_cast in counting is valid.
class CountingStudio : public StudioWindow {
public:
    using StudioWindow::StudioWindow;
    // The cast is unchecked and relies on makeLight having built every light as a CountingLight,
    // so it is only valid on a CountingStudio.
    CountingLight* counting(int i) const { return static_cast<CountingLight*>(light(i)); }

protected:
    // Called once per light index while the rig is built. Returning the counting subclass lets the
    // tests read render counts without changing the studio.
    RigLight* makeLight(QWidget* rig, int i) override { return new CountingLight(rig, i); }
};

// The object picture's pixel (x, y) against the studio: fully inside the silhouette
// it is the last render and opaque, fully outside black and transparent.
::testing::AssertionResult objectPictureMatches(const StudioWindow& w, const Picture& object)
{
    // Grey 0 marks the figure and 255 marks everything else, as the install test's mask checks
    // show.
    const PicturePtr silhouette = w.modelStrip()->getModelMask();
    const Picture& render = *w.getFinalPicture();
    for (int y = 0; y < object.height(); ++y)
        for (int x = 0; x < object.width(); ++x) {
            // Object-picture coordinates are offset by the box's left and top to reach frame
            // coordinates. For example, object (0, 0) with a box at 40, 20 reads frame pixel (40,
            // 20).
            const int sx = x + w.objectLeft(), sy = y + w.objectTop();
            // Object pixels that map past the frame's right or bottom edge have no mask pixel, so
            // they are treated as level 255 (fully outside).
            const bool inFrame = sx < StudioWindow::frameWidth && sy < StudioWindow::frameHeight;
            const uint8_t level = inFrame ? Picture::greyOf(silhouette->row(sy)[sx]) : 255;
            // Pixels with a partial mask level are skipped; the check covers only pixels that are
            // fully inside or fully outside.
            if (level != 0 && level != 255)
                continue;
            const uint32_t colour = object.row(y)[x] & 0xFFFFFFu;
            // Inside, the colour must be the render's colour at the same frame pixel. Outside, it
            // must be black.
            const uint32_t expected = level == 0 ? render.row(sy)[sx] & 0xFFFFFFu : 0u;
            // The object's own mask must repeat the silhouette's level, so a transparent object
            // pixel means it is outside the figure.
            if (object.maskLevel(x, y) != level || colour != expected)
                return ::testing::AssertionFailure()
                    << "at (" << x << ", " << y << ") mask " << int(object.maskLevel(x, y)) << " colour " << colour
                    << ", expected mask " << int(level) << " colour " << expected;
        }
    // Every fully inside or fully outside pixel matched.
    return ::testing::AssertionSuccess();
}

// These are the invariants roundModelBox leaves after an install: width minus one is a multiple of
// four, the deck is on row 149, the top is even, and the box lies within columns 0 to 300.
void expectBlockGrid(const StudioWindow& w)
{
    // For example, left 40 and right 141 give 141 - 40 - 1 = 100, which is a multiple of 4.
    EXPECT_EQ((w.objectRight() - w.objectLeft() - 1) % 4, 0);
    EXPECT_EQ(w.deckY(), 149);
    EXPECT_EQ(w.objectTop() % 2, 0);
    EXPECT_LE(w.objectRight(), 300);
    EXPECT_GE(w.objectLeft(), 0);
}

} // namespace

// Each box is given as left, right, top and deck.
TEST(ModelBox, RoundsForBlocksOfFourByTwo)
{
    struct Case {
        ModelBox in, out;
    };
    // A worked case: {100, 102} has 102 - 100 - 1 = 1, so right grows to 105, giving 4. For {200,
    // 298}, reaching 100 would need right 301, so right stops at 299 and left moves out to 198:
    // 299 - 198 - 1 = 100.
    const Case cases[] = {
        // Every remainder of the width less one, in the middle of the frame.
        {{100, 101, 20, 149}, {100, 101, 20, 149}},
        {{100, 102, 20, 149}, {100, 105, 20, 149}},
        {{100, 103, 20, 149}, {100, 105, 20, 149}},
        {{100, 104, 20, 149}, {100, 105, 20, 149}},
        {{100, 105, 20, 149}, {100, 105, 20, 149}},
        {{100, 150, 20, 149}, {100, 153, 20, 149}},
        // Widening stops at column 299, then the left edge moves out.
        {{200, 298, 20, 149}, {198, 299, 20, 149}},
        {{296, 299, 20, 149}, {294, 299, 20, 149}},
        {{297, 300, 20, 149}, {295, 300, 20, 149}},
        // With both edges at the frame's sides the left edge moves in.
        {{0, 300, 20, 149}, {3, 300, 20, 149}},
        {{0, 299, 20, 149}, {2, 299, 20, 149}},
        {{0, 298, 20, 149}, {2, 299, 20, 149}},
        {{1, 300, 20, 149}, {3, 300, 20, 149}},
        // A mirrored model's box (left 40, width 100).
        {{160, 260, 20, 149}, {160, 261, 20, 149}},
        // Empty boxes.
        {{0, 0, 20, 149}, {0, 1, 20, 149}},
        {{300, 300, 20, 149}, {299, 300, 20, 149}},
        // The deck moves to an odd row, up when it can; the top to an even row above it.
        {{100, 101, 37, 150}, {100, 101, 36, 149}},
        {{100, 101, 36, 150}, {100, 101, 36, 149}},
        {{100, 101, 1, 150}, {100, 101, 0, 149}},
        {{100, 101, 0, 150}, {100, 101, 0, 149}},
        {{100, 101, 149, 150}, {100, 101, 148, 149}},
        {{100, 101, 150, 150}, {100, 101, 150, 149}},
        {{100, 101, 10, 198}, {100, 101, 10, 197}},
        {{100, 101, 0, 199}, {100, 101, 0, 199}},
        {{100, 101, 0, 0}, {100, 101, 0, 1}},
    };
    // Each case is traced with its input box so that a failure names the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2 %3 %4").arg(c.in.left).arg(c.in.right).arg(c.in.top).arg(c.in.deck)));
        const ModelBox out = roundModelBox(c.in);
        // The four fields are compared as one list so that a failure shows all of them together.
        EXPECT_EQ(QList<int>({out.left, out.right, out.top, out.deck}),
                  QList<int>({c.out.left, c.out.right, c.out.top, c.out.deck}));
    }
    // Every box in the frame ends on the block grid, widened to the right as far as it may.
    for (int l = 0; l <= 300; ++l)
        for (int r = l; r <= 300; ++r) {
            // Deck 150 is even, so every box in this sweep should move its deck up to row 149.
            const ModelBox out = roundModelBox({l, r, 20, 150});
            // The right edge never moves in. It widens at most to column 299, unless the input
            // already reached 300.
            ASSERT_EQ((out.right - out.left - 1) % 4, 0) << l << " " << r;
            ASSERT_GE(out.right, r);
            ASSERT_LE(out.right, std::max(r, 299));
            ASSERT_EQ(out.deck, 149);
        }
}

// The mirrored case's box follows from the header: left 40 and width 100 mirror to 300 - 40 - 100
// = 160, and rounding gives right 261 (261 - 160 - 1 = 100).
TEST_F(StudioTest, InstallFitsTheBoxAndGivesEveryLightTheModel)
{
    struct Case {
        bool mirrored;
        ModelBox box;
        int insideX; // a column inside the figure
    };
    // Column 254 lies within the mirrored figure's columns 160 to 259, and column 45 within the
    // unmirrored 40 to 139.
    for (const Case& c : {Case{false, {40, 141, 20, 149}, 45}, Case{true, {160, 261, 20, 149}, 254}}) {
        SCOPED_TRACE(c.mirrored);
        StudioWindow* w = StudioWindow::create(*app);
        modelpic::Header h = header(40, 21, 100, 100);
        h.flat = 1;
        // Rendering before the install makes the static image valid, so the check after install
        // shows that installing invalidates it.
        w->imageTheScene();
        ASSERT_TRUE(w->staticImageValid());
        w->installModel(boxModel(h), c.mirrored);
        ASSERT_TRUE(w->hasModel());
        EXPECT_EQ(w->flip(), c.mirrored);
        EXPECT_TRUE(w->modelIsFlat());
        EXPECT_FALSE(w->modelIsFixedSize());
        EXPECT_EQ(QList<int>({w->objectLeft(), w->objectRight(), w->objectTop(), w->deckY()}),
                  QList<int>({c.box.left, c.box.right, c.box.top, c.box.deck}));
        // The header's box is kept as given. Only the object box is rounded, which is why top 21
        // becomes 20 above.
        EXPECT_EQ(QList<int>({w->getModelLeft(), w->getModelTop(), w->getModelWidth(), w->getModelHeight()}),
                  QList<int>({40, 21, 100, 100}));
        EXPECT_FALSE(w->staticImageValid());
        EXPECT_EQ(w->watchDepth(), 0);
        // Lights are numbered from 1 to lightCount inclusive.
        for (int i = 1; i <= StudioWindow::lightCount; ++i)
            ASSERT_EQ(w->light(i)->getModel(), w->modelStrip()) << i;

        // The render shows through the figure and the floor strip; the model mask
        // through the figure alone.
        const Picture& viewMask = *w->renderBuffer(2)->mask();
        const Picture& modelMask = *w->renderBuffer(3)->mask();
        // The probes are: inside the figure; above its top row 21; left of it; in the floor strip;
        // and on the bottom row.
        for (auto [x, y, inView, inModel] : {std::tuple{c.insideX, 60, true, true}, {c.insideX, 10, false, false},
                                             {5, 60, false, false}, {5, 160, true, false},
                                             {c.insideX, 199, true, false}}) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            EXPECT_EQ(Picture::greyOf(viewMask.row(y)[x]), inView ? 0 : 255);
            EXPECT_EQ(Picture::greyOf(modelMask.row(y)[x]), inModel ? 0 : 255);
        }

        // The hung light was rendered with the new model: lit inside the figure.
        const Picture& contribution = *w->light(2)->getImage();
        // A full white light gives (255 * 255) >> 8 = 254, which is 0xFE per channel.
        EXPECT_EQ(rgb(contribution, c.insideX, 60), litWhite);
    }
}

TEST_F(StudioTest, InstallRendersEachHungLightExactlyOnce)
{
    // The studio is built with new and then opened, because create would build a plain
    // StudioWindow without counting lights.
    auto* w = new CountingStudio(*app);
    w->open();
    // Light 70 is hung at level 0 and is still expected to render. Light 2 is expected to be hung
    // already, since this test does not hang it.
    for (int i : {5, 40, 70}) {
        w->light(i)->setHang(true);
        w->light(i)->haveLevel(i == 70 ? 0 : 50);
    }
    // Counts are cleared after setup so that only the install's renders are counted.
    for (int i = 1; i <= StudioWindow::lightCount; ++i)
        w->counting(i)->renders = 0;
    w->installModel(boxModel(header(40, 20, 100, 100)), false);
    for (int i = 1; i <= StudioWindow::lightCount; ++i) {
        const bool hung = i == 2 || i == 5 || i == 40 || i == 70;
        EXPECT_EQ(w->counting(i)->renders, hung ? 1 : 0) << i;
    }
    // The studio picture's render sums the lights; it renders none of them again.
    w->imageTheScene();
    // Light 2 still shows exactly one render after imageTheScene.
    EXPECT_EQ(w->counting(2)->renders, 1);
}

TEST_F(StudioTest, ObjectPictureIsTheLitModelCutToItsBox)
{
    StudioWindow* w = StudioWindow::create(*app);
    // Without a model: 10 x 10 and fully transparent.
    PicturePtr none = w->getObjectPicture();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->bounds(), QRect(0, 0, 10, 10));
    EXPECT_EQ(none->maskLevel(0, 0), 255);
    EXPECT_EQ(none->maskLevel(9, 9), 255);

    struct Case {
        modelpic::Header h;
        bool mirrored;
        QSize size;
    };
    // The height is the larger of the header height and 178 minus the top. For example, top 20 and
    // height 100 give max(100, 158) = 158, and height 170 gives 170.
    const Case cases[] = {
        {header(40, 20, 100, 100), false, {100, 158}}, // at least down to row 178
        {header(40, 20, 100, 170), false, {100, 170}},
        {header(40, 20, 100, 100), true, {100, 158}},
        {header(3, 1, 297, 199), false, {297, 199}}, // the whole frame but its edges
        {header(0, 0, 300, 200), false, {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2 %3 %4 %5").arg(c.h.left).arg(c.h.top).arg(c.h.width).arg(c.h.height).arg(c.mirrored)));
        w->installModel(boxModel(c.h), c.mirrored);
        w->imageTheScene();
        PicturePtr object = w->getObjectPicture();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->bounds().size(), c.size);
        EXPECT_TRUE(objectPictureMatches(*w, *object));
        // A new picture every time.
        EXPECT_NE(w->getObjectPicture(), object);
    }
    // The figure is lit white by light 2 and stands black outside it.
    w->installModel(boxModel(header(40, 20, 100, 100)), false);
    w->imageTheScene();
    PicturePtr object = w->getObjectPicture();
    EXPECT_EQ(rgb(*object, 50, 50), litWhite);
    EXPECT_EQ(object->maskLevel(50, 50), 0);
    // Row 150 lies below the figure's rows 20 to 119, so that pixel is black and transparent.
    EXPECT_EQ(rgb(*object, 50, 150), 0u);
    EXPECT_EQ(object->maskLevel(50, 150), 255);
}

TEST_F(StudioTest, HeaderBoxOutsideTheFrameIsLimitedToIt)
{
    StudioWindow* w = StudioWindow::create(*app);
    struct Case {
        modelpic::Header h;
        ModelBox box;
        QSize object;
    };
    const Case cases[] = {
        // Wider and taller than the frame: cut at its edges.
        {header(250, 190, 200, 300), {247, 300, 190, 149}, {50, 10}},
        {header(0, 0, 65535, 65535), {3, 300, 0, 149}, {300, 200}},
        // Beyond the frame altogether: an empty box, and nothing to show.
        {header(400, 250, 10, 10), {299, 300, 200, 149}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2 %3 %4").arg(c.h.left).arg(c.h.top).arg(c.h.width).arg(c.h.height)));
        for (bool mirrored : {false, true}) {
            w->installModel(boxModel(c.h), mirrored);
            w->imageTheScene();
            // The exact box is checked only unmirrored; mirrored installs are held only to the
            // grid and the object size.
            if (!mirrored) {
                EXPECT_EQ(QList<int>({w->objectLeft(), w->objectRight(), w->objectTop(), w->deckY()}),
                          QList<int>({c.box.left, c.box.right, c.box.top, c.box.deck}));
            }
            expectBlockGrid(*w);
            PicturePtr object = w->getObjectPicture();
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->bounds().size(), c.object);
        }
    }
}

TEST_F(StudioTest, TheFaceServerLightsTheBuiltInFaceOverItsBoxOnly)
{
    StudioWindow* face = StudioWindow::create(*app, false);
    face->setFaceServer(true);
    const PicturePtr builtIn = resourcePicture(177);
    ASSERT_NE(builtIn, nullptr);
    // The model is drawn onto a black picture of the same size, so the install receives a drawn
    // copy rather than the resource picture itself.
    PicturePtr copy = Picture::create(builtIn->width(), builtIn->height(), colors::black);
    copy->drawPicture(*builtIn, 0, 0);
    const uint32_t viewBefore = rgb(*face->renderBuffer(1), 150, 100);
    face->installModel(copy, false);
    face->imageTheScene();
    ASSERT_TRUE(face->hasModel());
    expectBlockGrid(*face);
    // Only the model box is summed: the floor strip stays dark, the view untouched.
    const Picture& sum = *face->getFinalPicture();
    // Every seventh column of row 180, in the floor strip, must stay black.
    for (int x = 0; x < 300; x += 7)
        ASSERT_EQ(rgb(sum, x, 180), 0u) << x;
    EXPECT_EQ(rgb(*face->renderBuffer(1), 150, 100), viewBefore);
    uint32_t lit = 0;
    // Rows run through the deck inclusive, and columns stop before objectRight.
    for (int y = face->objectTop(); y <= face->deckY(); ++y)
        for (int x = face->objectLeft(); x < face->objectRight(); ++x)
            lit |= rgb(sum, x, y);
    // At least one channel bit is lit somewhere in the box.
    EXPECT_NE(lit, 0u);
}

// --- Models from Model > Add -----------------------------------------------------------

class StudioModelMenuTest : public StudioTest {
protected:
    // The order matters: the folder and files must exist, and the app folder must be overridden,
    // before createModelsMenu builds the menu.
    void SetUp() override
    {
        StudioTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("Models")));
        writeModel(QStringLiteral("Box"), boxModel(header(40, 21, 100, 100)));
        writeModel(QStringLiteral("Tall"), boxModel(header(120, 4, 60, 180)));
        writeBytes(QStringLiteral("Broken"), "not a picture");
        folders::setAppFolderOverride(folder_.path());
        app->createModelsMenu();
    }

    // Model files use the .tmd extension but hold PNG data, as written by writeModel.
    QString modelPath(const QString& name) const { return folder_.filePath(QStringLiteral("Models/") + name + ".tmd"); }
    void writeModel(const QString& name, const PicturePtr& pic)
    {
        ASSERT_TRUE(pic->image().save(modelPath(name), "PNG"));
    }
    void writeBytes(const QString& name, const QByteArray& bytes)
    {
        QFile f(modelPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // EXPECT rather than ASSERT, so a missing name is reported and its index is still returned.
    int indexOf(const QString& name) const
    {
        const int i = app->getModelIndexFromName(name);
        EXPECT_GT(i, 0) << qPrintable(name);
        return i;
    }

private:
    // The temporary folder and its models are removed with the fixture.
    QTemporaryDir folder_;
};

TEST_F(StudioModelMenuTest, LoadingAModelNamesAndTitlesTheWindow)
{
    StudioWindow* w = StudioWindow::create(*app);
    // With no model the name is empty, so the title is only " lighting".
    EXPECT_EQ(w->title(), QStringLiteral(" lighting"));
    w->loadMenuModel(indexOf(QStringLiteral("Box")), false);
    ASSERT_TRUE(w->hasModel());
    EXPECT_EQ(w->modelName(), QStringLiteral("Box"));
    EXPECT_EQ(w->title(), QStringLiteral("Box lighting"));
    EXPECT_EQ(windowsMenuEntries(), QStringList({QStringLiteral("Box lighting")}));
    EXPECT_EQ(QList<int>({w->objectLeft(), w->objectRight(), w->objectTop()}), QList<int>({40, 141, 20}));
    EXPECT_TRUE(scripted->messages.empty());
    // The load rendered: the lit figure covers the backdrop in the view.
    EXPECT_EQ(rgb(*w->renderBuffer(1), 50, 60), litWhite);
    EXPECT_EQ(rgb(*w->renderBuffer(1), 50, 160), litWhite);

    w->loadMenuModel(indexOf(QStringLiteral("Tall")), true);
    EXPECT_EQ(w->modelName(), QStringLiteral("Tall"));
    EXPECT_EQ(w->title(), QStringLiteral("Tall lighting"));
    EXPECT_EQ(windowsMenuEntries(), QStringList({QStringLiteral("Tall lighting")}));
    EXPECT_TRUE(w->flip());
    // Mirrored, Tall's header (left 120, width 60) gives 300 - 120 - 60 = 120. Right 181 satisfies
    // 181 - 120 - 1 = 60.
    EXPECT_EQ(QList<int>({w->objectLeft(), w->objectRight(), w->objectTop()}), QList<int>({120, 181, 4}));
}

TEST_F(StudioModelMenuTest, AModelThatCannotBeOpenedChangesNothingButStillRenders)
{
    StudioWindow* w = StudioWindow::create(*app);
    w->loadMenuModel(indexOf(QStringLiteral("Box")), false);
    const ModelPtr model = w->modelStrip();
    w->light(2)->haveLevel(60);
    // The stage's backdrop changes in place; only a render shows it.
    app->stage().getDropImage()->fill(Color(0, 0, 255));

    w->loadMenuModel(indexOf(QStringLiteral("Broken")), true);
    EXPECT_EQ(scripted->messages, std::vector<QString>({QStringLiteral("Cannot open Broken as model.")}));
    EXPECT_EQ(w->modelStrip(), model);
    EXPECT_EQ(w->modelName(), QStringLiteral("Box"));
    EXPECT_EQ(w->title(), QStringLiteral("Box lighting"));
    EXPECT_EQ(windowsMenuEntries(), QStringList({QStringLiteral("Box lighting")}));
    EXPECT_FALSE(w->flip());
    // The light keeps both its level and its hang through the failed load.
    EXPECT_EQ(w->light(2)->getLevel(), 60);
    EXPECT_TRUE(w->light(2)->isHanging());
    EXPECT_EQ(rgb(*w->renderBuffer(1), 10, 10), 0x0000FFu);
}

TEST_F(StudioModelMenuTest, FlipMirrorsTheModelAndFlipsBack)
{
    StudioWindow* w = StudioWindow::create(*app);
    w->loadMenuModel(indexOf(QStringLiteral("Box")), false);
    w->bringToFront();
    const QList<int> unmirrored{w->objectLeft(), w->objectRight()};
    AppMenuBar::instance()->choose(QStringLiteral("ModelFlip"));
    EXPECT_TRUE(w->flip());
    // Mirrored Box: 300 - 40 - 100 = 160, and right is 161 + 100.
    EXPECT_EQ(QList<int>({w->objectLeft(), w->objectRight()}), QList<int>({160, 161 + 100}));
    EXPECT_EQ(w->title(), QStringLiteral("Box lighting"));
    AppMenuBar::instance()->choose(QStringLiteral("ModelFlip"));
    EXPECT_FALSE(w->flip());
    EXPECT_EQ(QList<int>({w->objectLeft(), w->objectRight()}), unmirrored);
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(StudioModelMenuTest, FlipKeepsTheFlagWhenTheMirroredModelCannotBeLoaded)
{
    StudioWindow* w = StudioWindow::create(*app);
    w->loadMenuModel(indexOf(QStringLiteral("Box")), false);
    const ModelPtr model = w->modelStrip();
    // The file is damaged after loading, so Flip's reload of the mirrored model fails.
    writeBytes(QStringLiteral("Box"), "damaged since");
    w->bringToFront();
    AppMenuBar::instance()->choose(QStringLiteral("ModelFlip"));
    EXPECT_EQ(scripted->messages, std::vector<QString>({QStringLiteral("Cannot open Box as model.")}));
    EXPECT_FALSE(w->flip());
    EXPECT_EQ(w->modelStrip(), model);
    EXPECT_EQ(w->title(), QStringLiteral("Box lighting"));
}

TEST_F(StudioModelMenuTest, FlipWithoutAModelLoadsTheSphereMirrored)
{
    StudioWindow* w = StudioWindow::create(*app);
    // The Sphere file is written after the window exists; Flip finds it by name when the window
    // has no model.
    writeModel(QStringLiteral("Sphere"), boxModel(header(100, 50, 100, 100)));
    w->bringToFront();
    AppMenuBar::instance()->choose(QStringLiteral("ModelFlip"));
    EXPECT_TRUE(w->hasModel());
    EXPECT_TRUE(w->flip());
    EXPECT_EQ(w->modelName(), QStringLiteral("Sphere"));
}

// --- The bundled models ----------------------------------------------------------------

TEST_F(StudioTest, BundledModelsInstallOnTheBlockGrid)
{
    app->createModelsMenu();
    const ModelLibrary& library = app->modelLibrary();
    ASSERT_GE(library.items().size(), 6);
    StudioWindow* w = StudioWindow::create(*app);
    int loaded = 0;
    for (int i = 0; i < library.items().size(); ++i) {
        const QString name = library.itemText(i);
        // Items named "-" hold no model and are skipped.
        if (name == QLatin1String("-"))
            continue;
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(qPrintable(name + (mirrored ? " mirrored" : "")));
            w->loadMenuModel(i, mirrored);
            ASSERT_TRUE(w->hasModel());
            EXPECT_EQ(w->modelName(), name);
            // The title uses the trimmed name, while modelName keeps the item text as it stands.
            EXPECT_EQ(w->title(), name.trimmed() + " lighting");
            EXPECT_EQ(w->flip(), mirrored);
            expectBlockGrid(*w);
            const int left = w->getModelLeft(), width = w->getModelWidth(), top = w->getModelTop();
            // A mirrored figure starts at 300 - left - width.
            const int boxLeft = mirrored ? 300 - left - width : left;
            EXPECT_GE(w->objectRight(), boxLeft + width);
            // Left is required to cover the figure only when the figure ends before column 299. At
            // that edge, left may move in, as in the rounding case {0, 299} becoming {2, 299}.
            if (boxLeft + width < 299) {
                EXPECT_LE(w->objectLeft(), boxLeft);
            }
            // The top rounds down to an even row, so 21 becomes 20.
            EXPECT_EQ(w->objectTop(), top - top % 2);
            PicturePtr object = w->getObjectPicture();
            ASSERT_NE(object, nullptr);
            // This matches the object heights above: the larger of the header height and 178 minus
            // the top.
            EXPECT_EQ(object->bounds().size(), QSize(width, std::max(w->getModelHeight(), 178 - top)));
            EXPECT_TRUE(objectPictureMatches(*w, *object));
            // Light 2 lights the figure somewhere.
            uint32_t lit = 0;
            for (int y = 0; y < object->height(); ++y)
                for (int x = 0; x < object->width(); ++x)
                    if (object->maskLevel(x, y) == 0)
                        lit |= rgb(*object, x, y);
            EXPECT_NE(lit, 0u);
            ++loaded;
        }
    }
    // Each model loads twice, so twelve loads need at least six models that are not separators.
    EXPECT_GE(loaded, 12);
    EXPECT_TRUE(scripted->messages.empty());
}
