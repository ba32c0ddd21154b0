// The lighting model's readers on damaged input: the gel library, the Quick Colors
// block, the lighting block, a light's line and model pictures.
#include "HostileFixtures.h"
#include "lighting/ColorLibrary.h"
#include "lighting/LightControl.h"
#include "lighting/ModelPictures.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// True when the text holds a line feed or a carriage return, either of which would start a new
// line if the text were written back out.
bool hasLineEnd(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// A damaged text is reported at a line of it, with words.
void expectReportedOrOk(const ReadResult& r)
{
    // A successful read does not have to set a line or a message. Only a failed one must name a
    // line counted from 1 and give a non-empty message.
    if (!r.ok) {
        EXPECT_GE(r.line, 1);
        EXPECT_FALSE(r.message.isEmpty());
    }
}

// The quick-colour names and colours are static library state. Each test copies them on set-up and
// puts them back on tear-down, so one test's damage does not reach the next.
class HostileGelLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedNames_ = ColorLibrary::colorSpecialName;
        savedColors_ = ColorLibrary::colorSpecialRGB;
    }
    void TearDown() override
    {
        // The next test that needs the library loads it afresh.
        ColorLibrary::colorIsLoaded = false;
        ColorLibrary::colorSpecialName = savedNames_;
        ColorLibrary::colorSpecialRGB = savedColors_;
    }

private:
    std::array<QString, ColorLibrary::specialCount> savedNames_;
    std::array<Color, ColorLibrary::specialCount> savedColors_;
};

// Checks the palette after a read. colorLast runs from -1, meaning empty, up to lastCell, and no
// cell name holds a line end. Every cell past colorLast must stay empty and black, so a damaged
// read leaves nothing beyond the end.
void expectPaletteWithinItsCells()
{
    using namespace ColorLibrary;
    ASSERT_GE(colorLast, -1);
    ASSERT_LE(colorLast, lastCell);
    for (int i = 0; i < cellCount; ++i) {
        EXPECT_FALSE(hasLineEnd(colorName[size_t(i)]));
        if (i > colorLast) {
            EXPECT_TRUE(colorName[size_t(i)].isEmpty() && colorRGB[size_t(i)].isBlack()) << i;
        }
    }
}

TEST_F(HostileGelLibrary, DamagedLibrariesFillOnlyTheCellsThereAre)
{
    // Each fixture is read over whatever the one before it left, with no reset in between, so the
    // checks also cover a read on top of an earlier damaged one.
    for (const hostile::Fixture& f : hostile::fixtures("lighting/gel_library")) {
        SCOPED_TRACE(f.name.toStdString());
        LineReader in(f.bytes);
        ColorLibrary::readColorList(in);
        expectPaletteWithinItsCells();
    }
}

TEST_F(HostileGelLibrary, TheBuiltInLibraryCutAtEveryTenthLine)
{
    // The cuts are of the first 4000 characters of the built-in text. Only every tenth cut is
    // read, and the size check makes sure more than ten of them still are.
    const std::vector<QByteArray> cuts = hostile::truncations(ColorLibrary::builtInLibraryText().left(4000));
    ASSERT_GT(cuts.size(), 100u);
    for (size_t k = 0; k < cuts.size(); k += 10) {
        LineReader in(cuts[k]);
        ColorLibrary::readColorList(in);
        expectPaletteWithinItsCells();
    }
}

TEST_F(HostileGelLibrary, TextWithMoreEntriesThanCellsStopsAtTheLastCell)
{
    // This fixture lists more entries than there are cells. Reading must stop with colorLast at
    // lastCell and the last cell holding the entry that fills it.
    LineReader in(hostile::fixture("lighting/gel_library", "more-entries-than-cells"));
    ColorLibrary::readColorList(in);
    EXPECT_EQ(ColorLibrary::colorLast, ColorLibrary::lastCell);
    EXPECT_EQ(ColorLibrary::colorName[ColorLibrary::lastCell], QStringLiteral("G1000"));
}

// Writes the current quick colours and returns the text. It is used both to make the cuts and to
// compare one write-back with the next.
QString quickColorsText()
{
    TextWriter out;
    ColorLibrary::writeSpecialColors(out);
    return out.text();
}

TEST_F(HostileGelLibrary, DamagedQuickColorBlocksAreReportedAndWriteBackReadably)
{
    std::vector<hostile::Fixture> inputs = hostile::fixtures("lighting/quick_colors");
    // Slot 3 gets a name with a blank and its own colour before the text is written, so the cuts
    // include that entry.
    ColorLibrary::colorSpecialName[3] = QStringLiteral("Deep Blue");
    ColorLibrary::colorSpecialRGB[3] = Color(0, 0, 200);
    for (const QByteArray& cut : hostile::truncations(quickColorsText().toUtf8()))
        inputs.push_back({QStringLiteral("cut"), cut});
    for (const hostile::Fixture& f : inputs) {
        SCOPED_TRACE(f.name.toStdString());
        LineReader in(f.bytes);
        expectReportedOrOk(ColorLibrary::readSpecialColors(in));
        for (const QString& name : ColorLibrary::colorSpecialName)
            EXPECT_FALSE(hasLineEnd(name));
        // Whatever a damaged read left behind, writing it out must give text that reads back
        // without error and writes out identically a second time.
        const QString written = quickColorsText();
        LineReader back(written);
        EXPECT_TRUE(ColorLibrary::readSpecialColors(back).ok);
        EXPECT_EQ(quickColorsText(), written);
    }
}

TEST(HostileLighting, DamagedLightingBlocksKeepTheRigAndWriteBackTheSame)
{
    // A 70-light rig with lights 1, 35 and 70 hung, given levels and named. Its full block is
    // saved, and every truncation of it is added as an input.
    std::vector<hostile::Fixture> inputs = hostile::fixtures("lighting/lighting_block");
    LightingSnapshot lit;
    lit.initLightingSnapshot(70);
    for (int i : {1, 35, 70}) {
        lit.hanging[size_t(i)] = true;
        lit.level[size_t(i)] = i;
        lit.colorName[size_t(i)] = QStringLiteral("Gel %1").arg(i);
    }
    TextWriter full;
    lit.save(full);
    for (const QByteArray& cut : hostile::truncations(full.text().toUtf8()))
        inputs.push_back({QStringLiteral("cut"), cut});
    for (const hostile::Fixture& f : inputs) {
        SCOPED_TRACE(f.name.toStdString());
        LightingSnapshot s;
        s.initLightingSnapshot(70);
        LineReader in(f.bytes);
        const ReadResult result = s.read(in);
        expectReportedOrOk(result);
        // A cut of the full block always lacks something, so each cut must fail. Named fixtures
        // may pass or fail.
        if (f.name == QLatin1String("cut")) {
            EXPECT_FALSE(result.ok);
        }
        // A damaged block must not change the rig's size: 70 lights, with level holding 71
        // entries, and slot 0 never hung.
        ASSERT_EQ(s.lightCount, 70);
        ASSERT_EQ(s.level.size(), 71u);
        EXPECT_FALSE(s.hanging[0]);
        // Save, read into a fresh 70-light rig and save again. The two texts must match, so
        // whatever the damaged read kept survives a round trip unchanged.
        TextWriter once;
        s.save(once);
        LightingSnapshot again;
        again.initLightingSnapshot(70);
        LineReader back(once.text());
        again.read(back);
        TextWriter twice;
        again.save(twice);
        EXPECT_EQ(twice.text(), once.text());
    }
}

TEST(HostileLighting, DamagedLightLinesWriteBackTheLineTheyGave)
{
    for (const hostile::Fixture& f : hostile::fixtures("lighting/light_line")) {
        SCOPED_TRACE(f.name.toStdString());
        // Light 3 with no model. open reads one line of the damaged text, and lightLine gives back
        // what was kept.
        LightControl light;
        light.initLightControl(3, nullptr);
        LineReader in(f.bytes);
        expectReportedOrOk(light.open(in));
        const QString line = light.lightLine();
        EXPECT_FALSE(hasLineEnd(line));
        LightControl again;
        again.initLightControl(3, nullptr);
        // Applying the written line to a fresh light must give the same line, so lightLine and
        // applyLightLine agree even after damaged input.
        again.applyLightLine(line);
        EXPECT_EQ(again.lightLine(), line);
    }
}

TEST(HostileModelPictures, EveryViewOfADamagedModelStaysInItsFrame)
{
    // Every file in the folder is loaded, in name order. The assert stops an empty folder from
    // passing without testing anything.
    const QDir dir(hostile::folder("lighting/model_files"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ModelPictures model;
        // init must accept each damaged picture. The model's left, top, width and height must then
        // describe a box inside the view frame.
        ASSERT_TRUE(model.init(imagefiles::openPicture(dir.filePath(name)), false));
        EXPECT_GE(model.getLeft(), 0);
        EXPECT_GE(model.getWidth(), 0);
        EXPECT_LE(model.getLeft() + model.getWidth(), ModelPictures::viewWidth);
        EXPECT_GE(model.getTop(), 0);
        EXPECT_GE(model.getHeight(), 0);
        EXPECT_LE(model.getTop() + model.getHeight(), ModelPictures::viewHeight);
        // Views are requested for every number from -1 to 73. Each must be a picture of exactly
        // the view size.
        for (int i = -1; i <= 73; ++i) {
            const PicturePtr view = model.getPic(i);
            ASSERT_TRUE(view);
            EXPECT_EQ(view->width(), ModelPictures::viewWidth);
            EXPECT_EQ(view->height(), ModelPictures::viewHeight);
        }
    }
}

}
