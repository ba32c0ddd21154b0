// A studio's selection: what each change of it renders and tells, Select All, the
// gels, gobos and take-downs given to the selected lights, random gels and the
// model's paint colour.
#include "SelectionFixture.h"

#include "lighting/ColorLibrary.h"

#include <QStringList>

namespace {

// The info text while more than one light is selected; "\r" breaks its lines, as in the other info
// texts.
const QString severalSelected = QStringLiteral("Select a single light\rto see its information.");

// Puts the gel library back as it was when the test is done.
class LibraryKeeper {
public:
    // Copies the library's names, colours and last cell when made; the destructor writes all three
    // back, so a test that empties or rewrites the library leaves later tests the library as it
    // found it.
    LibraryKeeper() : names_(ColorLibrary::colorName), colours_(ColorLibrary::colorRGB), last_(ColorLibrary::colorLast) {}
    ~LibraryKeeper()
    {
        ColorLibrary::colorName = names_;
        ColorLibrary::colorRGB = colours_;
        ColorLibrary::colorLast = last_;
    }
    // Every cell black and nameless, as a library file without a gel leaves it.
    static void empty()
    {
        // colorLast is left as it was; a test that needs another value sets it itself.
        ColorLibrary::colorName.fill(QString());
        ColorLibrary::colorRGB.fill(colors::black);
    }

private:
    std::array<QString, ColorLibrary::cellCount> names_;
    std::array<Color, ColorLibrary::cellCount> colours_;
    int last_;
};

} // namespace

// --- Changes of the selection ------------------------------------------------------------

TEST_F(SelectionTest, ChangingTheSelectionOutsideSoloDoesNotRender)
{
    // Light 5 is hung unselected, beside light 2, which SetUp hangs selected.
    hang(5, Color(0, 60, 0), 100);
    RenderCounter renders(*w);
    w->imageTheScene();
    ASSERT_EQ(renders.count(), 1);
    ASSERT_TRUE(w->staticImageValid());
    const uint32_t both = litModel();
    // The gels are dim and in different channels, so the render is the exact sum of the two lights
    // with nothing clamped.
    EXPECT_EQ(both, lightAlone(2) + lightAlone(5));

    // Clearing the selection marks the cached picture invalid but does not render.
    w->clearSelection();
    EXPECT_EQ(renders.count(), 1);
    EXPECT_FALSE(w->staticImageValid());
    EXPECT_TRUE(selectedLights().empty());
    EXPECT_EQ(w->selectedCount(), 0);
    EXPECT_EQ(w->infoText(), QStringLiteral("No light selected."));

    // Select All takes both hung lights and still does not render.
    EXPECT_TRUE(choose("EditSelectAll"));
    EXPECT_EQ(renders.count(), 1);
    EXPECT_FALSE(w->staticImageValid());
    EXPECT_EQ(w->selectedCount(), 2);
    EXPECT_EQ(w->infoText(), severalSelected);

    // The picture does not depend on the selection: the next render, whenever it
    // comes, sums the lights afresh to the same picture.
    w->imageTheScene();
    EXPECT_EQ(renders.count(), 2);
    EXPECT_TRUE(w->staticImageValid());
    EXPECT_EQ(litModel(), both);
}

TEST_F(SelectionTest, InSoloEveryChangeOfTheSelectionRendersAtOnce)
{
    hang(5, Color(0, 60, 0), 100);
    RenderCounter renders(*w);
    // Solo shows only the selected lights, so entering it renders once with light 2 alone.
    EXPECT_TRUE(choose("LightsSolo"));
    ASSERT_EQ(renders.count(), 1);
    EXPECT_EQ(litModel(), lightAlone(2));

    w->clearSelection();
    EXPECT_EQ(renders.count(), 2);
    // With nothing selected in solo, no light reaches the model, which stays black.
    EXPECT_EQ(litModel(), 0u);
    EXPECT_EQ(w->infoText(), QStringLiteral("No light selected."));

    choose("EditSelectAll");
    EXPECT_EQ(renders.count(), 3);
    EXPECT_EQ(litModel(), lightAlone(2) + lightAlone(5));

    // Narrowing the selection to light 5 drops light 2 from the picture in the same render.
    select({5});
    EXPECT_EQ(renders.count(), 4);
    EXPECT_EQ(litModel(), lightAlone(5));
    EXPECT_EQ(w->selectedCount(), 1);

    // Back to normal, every active light shows again.
    choose("LightsNormal");
    EXPECT_EQ(renders.count(), 5);
    EXPECT_EQ(litModel(), lightAlone(2) + lightAlone(5));
}

TEST_F(SelectionTest, SelectAllSelectsEveryHungLightAndSavesTheSelectionBefore)
{
    hang(5, Color(0, 60, 0), 100);
    // A level of 0 gives no light, but the light still counts as hung.
    hang(40, Color(0, 0, 60), 0); // hung but dark: still selectable
    ASSERT_EQ(selectedLights(), std::vector<int>({2}));
    // Taken before Select All; the undo snapshot must match it, showing that Select All saves the
    // state before changing the selection.
    const std::unique_ptr<LightingSnapshot> before = w->getState();

    EXPECT_TRUE(choose("EditSelectAll"));
    EXPECT_EQ(selectedLights(), std::vector<int>({2, 5, 40}));
    EXPECT_EQ(w->selectedCount(), 3);
    ASSERT_NE(w->undoState(), nullptr);
    EXPECT_TRUE(sameLighting(*w->undoState(), *before));
}

TEST_F(SelectionTest, SelectAllWithNoLightHungSelectsNothingAndStillTakesTheSnapshot)
{
    // The first Select All makes sure an undo snapshot already exists, so the second one can be
    // seen to replace it.
    choose("EditSelectAll");
    const LightingSnapshot* earlier = w->undoState();
    ASSERT_NE(earlier, nullptr);
    // With light 2 taken down, no light is hung for the second Select All.
    w->light(2)->setHang(false);
    w->selectionChanged();

    EXPECT_TRUE(choose("EditSelectAll"));
    EXPECT_TRUE(selectedLights().empty());
    EXPECT_EQ(w->selectedCount(), 0);
    EXPECT_EQ(w->infoText(), QStringLiteral("No light selected."));
    ASSERT_NE(w->undoState(), earlier);
    // The new snapshot records light 2 as no longer hanging.
    EXPECT_FALSE(w->undoState()->hanging[2]);
}

TEST_F(SelectionTest, OneSelectedLightTellsWhereItHangs)
{
    // Each case pairs a light position with the info lines expected for it.
    struct Case {
        int light;
        QStringList lines;
    };
    const Case cases[] = {
        {1,
         {"17 feet above the deck", "12 feet stage right of model", "8 feet downstage of model", "18 foot throw",
          "37 degree elevation angle", "56 degree side angle"}},
        {2,
         {"17 feet above the deck", "Centered on model", "8 feet downstage of model", "14 foot throw",
          "54 degree elevation angle", "direct front light"}},
        {8,
         {"17 feet above the deck", "12 feet stage right of model", "Direct sidelight to model", "16 foot throw",
          "43 degree elevation angle"}},
        {9, {"17 feet above the deck", "Centered on model", "Direct downlight on model", "11 foot throw"}},
        {16,
         {"17 feet above the deck", "Centered on model", "8 feet upstage of model", "14 foot throw",
          "54 degree elevation angle", "direct back light"}},
        {28,
         {"17 feet above the deck", "12 feet stage right of model", "16 feet downstage of model", "23 foot throw",
          "29 degree elevation angle", "37 degree side angle"}},
        {48,
         {"0 feet above the deck", "Centered on model", "8 feet downstage of model", "10 foot throw",
          "-37 degree elevation angle", "direct front light"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        // Lights hung in earlier cases stay hung; select below leaves only this light selected.
        hang(c.light, colors::white, 100);
        select({c.light});
        EXPECT_EQ(w->selectedCount(), 1);
        // Every line ends with a carriage return.
        EXPECT_EQ(w->infoText(), QStringLiteral("Selected light is:\r") + c.lines.join(QChar(13)) + QChar(13));
    }
    // The lowest-numbered light is the first of the selection; with two the text asks for one.
    select({2, 16});
    EXPECT_EQ(w->infoText(), severalSelected);
}

// --- Operations on the selection ----------------------------------------------------------------

TEST_F(SelectionTest, GelsAndGobosGoToTheSelectedLightsAndKeepTheCachedSum)
{
    // Lights 2 and 5 are selected and light 7 is not, so an operation on the selection must leave
    // light 7 alone.
    hang(5, Color(0, 60, 0), 100, true);
    hang(7, Color(0, 0, 60), 100);
    w->imageTheScene();
    ASSERT_TRUE(w->staticImageValid());
    RenderCounter renders(*w);

    // One render follows the gel change.
    w->colorizeSelection(Color(0, 0, 30), QStringLiteral("Dim blue"));
    EXPECT_EQ(renders.count(), 1);
    for (int i : {2, 5}) {
        EXPECT_EQ(w->light(i)->getFilterColor(), Color(0, 0, 30)) << i;
        EXPECT_EQ(w->light(i)->getColorName(), QStringLiteral("Dim blue")) << i;
    }
    EXPECT_EQ(w->light(7)->getFilterColor(), Color(0, 0, 60));
    // Only selected lights changed, so the render added them to the cached sum.
    EXPECT_TRUE(w->staticImageValid());
    EXPECT_EQ(litModel(), lightAlone(2) + lightAlone(5) + lightAlone(7));

    // The gobo likewise goes only to lights 2 and 5, with one more render.
    w->goboizeSelection(1);
    EXPECT_EQ(renders.count(), 2);
    EXPECT_EQ(w->light(2)->getGobo(), 1);
    EXPECT_EQ(w->light(5)->getGobo(), 1);
    EXPECT_EQ(w->light(7)->getGobo(), 0);
    // A record without a gobo changes none.
    w->goboizeSelection(LightControl::noGobo);
    EXPECT_EQ(w->light(2)->getGobo(), 1);
    // The gobo record that changes nothing also leaves the cached sum valid.
    EXPECT_TRUE(w->staticImageValid());
}

TEST_F(SelectionTest, WithNothingSelectedAGelOrGoboChangesNoLightButReplacesTheSnapshot)
{
    hang(5, Color(0, 60, 0), 100);
    w->clearSelection();
    // Taken with nothing selected; neither operation below may change the lighting.
    const std::unique_ptr<LightingSnapshot> before = w->getState();

    w->colorizeSelection(Color(0, 0, 30), QStringLiteral("Dim blue"));
    ASSERT_NE(w->undoState(), nullptr);
    EXPECT_TRUE(sameLighting(*w->getState(), *before));
    // The gel still saves a snapshot, equal to the state before it.
    EXPECT_TRUE(sameLighting(*w->undoState(), *before));

    const LightingSnapshot* first = w->undoState();
    w->goboizeSelection(1);
    // The gobo saves a new snapshot, though it changes no light either.
    EXPECT_NE(w->undoState(), first);
    EXPECT_TRUE(sameLighting(*w->getState(), *before));
}

TEST_F(SelectionTest, TakingTheSelectionDownLeavesTheCountToTheCaller)
{
    hang(5, Color(0, 60, 0), 100, true);
    hang(7, Color(0, 0, 60), 100);
    // Select All leaves a snapshot that the take-down must keep.
    choose("EditSelectAll");
    select({2, 5});
    const LightingSnapshot* snapshot = w->undoState();
    RenderCounter renders(*w);

    // Taking the selection down renders once; each light taken down loses its gel and name and is
    // deselected.
    w->unhangSelection();
    EXPECT_EQ(renders.count(), 1);
    for (int i : {2, 5}) {
        const RigLight* lc = w->light(i);
        EXPECT_FALSE(lc->isHanging()) << i;
        EXPECT_FALSE(lc->isSelected()) << i;
        EXPECT_TRUE(lc->getColorName().isEmpty()) << i;
        EXPECT_EQ(lc->getFilterColor(), colors::black) << i;
    }
    EXPECT_TRUE(w->light(7)->isHanging());
    EXPECT_EQ(litModel(), lightAlone(7));
    // No snapshot is taken for the take-down.
    EXPECT_EQ(w->undoState(), snapshot);
    // The caller recounts.
    EXPECT_EQ(w->selectedCount(), 2);
    w->selectionChanged();
    EXPECT_EQ(w->selectedCount(), 0);
}

// --- Random gels ---------------------------------------------------------------------------------

TEST_F(SelectionTest, RandomColorsDrawOnlyFromCellsThatHoldAGel)
{
    // Restores the library after this test rewrites it.
    LibraryKeeper keeper;
    LibraryKeeper::empty();
    // Three gels, one of them beyond the last cell the palette shows.
    ColorLibrary::colorName[3] = QStringLiteral("Dim red");
    ColorLibrary::colorRGB[3] = Color(30, 0, 0);
    ColorLibrary::colorName[500] = QStringLiteral("Dim green");
    ColorLibrary::colorRGB[500] = Color(0, 30, 0);
    ColorLibrary::colorName[1000] = QStringLiteral("Dim blue");
    ColorLibrary::colorRGB[1000] = Color(0, 0, 30);
    ColorLibrary::colorLast = 10;

    hang(5, Color(0, 60, 0), 100);
    // Light 7 is hung at level 0 and takes part in the draws.
    hang(7, Color(0, 0, 60), 0);
    choose("EditSelectAll");
    const LightingSnapshot* snapshot = w->undoState();
    select({2});
    w->imageTheScene();
    RenderCounter renders(*w);
    // One draw per hung light, in the order of the lights; the selection plays no part.
    scripted->randomScript = {2, 0, 1};

    // The menu item is expected to return false here, as when the library holds no gel.
    EXPECT_FALSE(choose("LightsRandomColors"));
    // All three draws are used, one for each hung light.
    EXPECT_TRUE(scripted->randomScript.empty());
    const std::pair<int, QString> expected[] = {{2, "Dim blue"}, {5, "Dim red"}, {7, "Dim green"}};
    for (const auto& [i, name] : expected) {
        EXPECT_EQ(w->light(i)->getColorName(), name) << i;
        EXPECT_FALSE(w->light(i)->getFilterColor().isBlack()) << i;
    }
    // Unhung positions are skipped.
    EXPECT_FALSE(w->light(3)->isHanging());
    // Light 3 is not hung and keeps its name "NC".
    EXPECT_EQ(w->light(3)->getColorName(), QStringLiteral("NC"));
    // Unselected lights changed, so the sum was made afresh; no snapshot was taken.
    EXPECT_EQ(renders.count(), 1);
    // Light 7 is dark, so the picture holds lights 2 and 5 only.
    EXPECT_EQ(litModel(), lightAlone(2) + lightAlone(5));
    EXPECT_EQ(w->undoState(), snapshot);

    // Draws beyond the gels clamp to them.
    scripted->randomScript = {-5, 99};
    const DragRecord low = w->getRandColor();
    const DragRecord high = w->getRandColor();
    EXPECT_EQ(low.colorName, QStringLiteral("Dim red"));
    EXPECT_EQ(high.colorName, QStringLiteral("Dim blue"));
}

TEST_F(SelectionTest, RandomColorsGiveEveryHungLightAGelOfTheBuiltInLibrary)
{
    // Every light is hung through setHang alone, without telling the window.
    for (int i = 1; i <= StudioWindow::lightCount; ++i)
        w->light(i)->setHang(true);
    for (int k = 0; k < StudioWindow::lightCount; ++k)
        scripted->randomScript.push_back(k * 97);
    choose("LightsRandomColors");
    for (int i = 1; i <= StudioWindow::lightCount; ++i) {
        const RigLight* lc = w->light(i);
        EXPECT_FALSE(lc->getFilterColor().isBlack()) << i;
        // The gel name must be found among the library's cells, and that cell's colour must be the
        // light's colour.
        const auto cell = std::find(ColorLibrary::colorName.begin(), ColorLibrary::colorName.end(), lc->getColorName());
        ASSERT_NE(cell, ColorLibrary::colorName.end()) << i;
        EXPECT_EQ(ColorLibrary::colorRGB[size_t(cell - ColorLibrary::colorName.begin())], lc->getFilterColor()) << i;
    }
}

TEST_F(SelectionTest, RandomColorsGiveUpWhenTheLibraryHoldsNoGel)
{
    LibraryKeeper keeper;
    // No cell holds a gel.
    LibraryKeeper::empty();
    hang(5, Color(0, 60, 0), 100);
    const std::unique_ptr<LightingSnapshot> before = w->getState();
    RenderCounter renders(*w);
    scripted->randomScript = {0, 1, 2};

    // The menu item gives up: no light changes and nothing renders.
    EXPECT_FALSE(choose("LightsRandomColors"));
    EXPECT_TRUE(sameLighting(*w->getState(), *before));
    EXPECT_EQ(renders.count(), 0);
    // A draw from the empty library gives a black, nameless record.
    const DragRecord none = w->getRandColor();
    EXPECT_TRUE(none.theColor.isBlack());
    EXPECT_TRUE(none.colorName.isEmpty());
}

// --- The model's paint colour ------------------------------------------------------------------

TEST_F(SelectionTest, PaintingTheModelTintsEveryLightOnlyWhenTheColourChanges)
{
    hang(5, Color(0, 60, 0), 100);
    w->imageTheScene();
    RenderCounter renders(*w);

    // The model is already white, so painting it white changes nothing and keeps the cached sum.
    w->paintModel(colors::white);
    EXPECT_EQ(renders.count(), 0);
    EXPECT_TRUE(w->staticImageValid());

    const uint32_t white = litModel();
    // A new colour renders once and reaches the model colour of every light, not only the hung
    // ones.
    w->paintModel(Color(128, 128, 128));
    EXPECT_EQ(renders.count(), 1);
    EXPECT_EQ(w->modelColor(), Color(128, 128, 128));
    for (int i = 1; i <= StudioWindow::lightCount; ++i)
        ASSERT_EQ(w->light(i)->getModelColor(), Color(128, 128, 128)) << i;
    EXPECT_NE(litModel(), white);
    EXPECT_EQ(litModel(), lightAlone(2) + lightAlone(5));
    // paintModel itself takes no snapshot.
    EXPECT_EQ(w->undoState(), nullptr);
}

TEST_F(SelectionTest, PaintModelAsksForTheColourAndSavesTheSnapshotOnlyWhenConfirmed)
{
    RenderCounter renders(*w);
    // No colour answer is scripted, so the dialog counts as cancelled and nothing changes.
    EXPECT_TRUE(choose("ModelPaint")); // cancelled
    EXPECT_EQ(w->modelColor(), colors::white);
    EXPECT_EQ(w->undoState(), nullptr);
    EXPECT_EQ(renders.count(), 0);

    // With a colour answered, the model is painted and the snapshot keeps the earlier white.
    scripted->colorAnswers.push_back(Color(200, 100, 50));
    EXPECT_TRUE(choose("ModelPaint"));
    EXPECT_EQ(w->modelColor(), Color(200, 100, 50));
    ASSERT_NE(w->undoState(), nullptr);
    EXPECT_EQ(w->undoState()->modelColor, colors::white);
    EXPECT_GE(renders.count(), 1);
}
