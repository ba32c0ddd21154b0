// A model's record in a show file with its picture and mask files: written and read
// back, its flags line, its copy, and records that come damaged or name pictures that
// are missing or lie outside the pictures folder.
#include "lighting/LightingSnapshot.h"
#include "EncodedPictures.h"
#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"
#include "stage/StageModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test writes a record through save() into text plus a batch of encoded pictures, stores the
// pictures in its own temporary folder, and reads the lines back against that folder.
class StageModelRecordTest : public ::testing::Test {
protected:
    // Every write and read goes through the temporary folder, so a test cannot run without it.
    void SetUp() override { ASSERT_TRUE(pics.isValid()); }

    // A 40 x 60 figure: a red block on the left half, blue on the right, its silhouette
    // a 20 x 40 rectangle at (10, 10).
    static PicturePtr figure()
    {
        PicturePtr p = Picture::create(40, 60, colors::black);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 40; ++x)
                p->setPixel(x, y, x < 20 ? Color(220, 30, 30) : Color(30, 30, 220));
        // The mask starts at level 255 everywhere; the rectangle below is set to level 0, so only
        // that 20 x 40 block counts as the figure, as the test at 714 checks.
        PicturePtr mask = p->createMask(255);
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 30; ++x)
                mask->setPixel(x, y, colors::black);
        return p;
    }

    static std::unique_ptr<StageModelRecord> record(const QString& name)
    {
        // Box 120 x 200 at the origin, canvas place (233, 186), and 70 lights of which only light
        // 12 hangs; the written record then carries just that one light line.
        auto info = std::make_unique<StageModelRecord>();
        info->modelName = name;
        info->pic = figure();
        info->boxLeft = 0;
        info->boxTop = 0;
        info->boxWidth = 120;
        info->boxHeight = 200;
        info->canvasLeft = 233;
        info->canvasTop = 186;
        info->theLightingSnapshot = std::make_unique<LightingSnapshot>();
        info->theLightingSnapshot->initLightingSnapshot(70);
        info->theLightingSnapshot->hanging[12] = true;
        info->theLightingSnapshot->level[12] = 80;
        info->theLightingSnapshot->colorName[12] = QStringLiteral("L 105");
        info->theLightingSnapshot->filterColor[12] = Color(255, 120, 40);
        return info;
    }

    QStringList write(const StageModelRecord& info)
    {
        TextWriter out;
        imagefiles::JpegBatch batch;
        // The counter lives in the fixture, so a test's first picture is tvxpic000001.jpg and
        // later writes in the same test count on, zero-padded to six digits.
        info.save(out, batch, [this] { return QStringLiteral("tvxpic%1.jpg").arg(++pictureCount, 6, 10, QLatin1Char('0')); });
        // The batch is written only after save() has queued every picture; the mask lands beside
        // its picture with an "m" in front of the name.
        EXPECT_TRUE(writeEncodedPictures(batch, pics.path()));
        QStringList lines = out.text().split(QLatin1Char('\n'));
        // The text ends with a newline, so splitting leaves an empty last entry that would
        // otherwise be read as a line.
        lines.removeLast();
        return lines;
    }

    // Reads lines after the opening "object".
    ReadResult read(StageModelRecord& info, QStringList lines)
    {
        lines.removeFirst();
        LineReader in(lines.join(QLatin1Char('\n')));
        imagefiles::PictureFolder folder(pics.path());
        return info.read(in, folder);
    }

    QTemporaryDir pics;
    int pictureCount = 0;
};

TEST_F(StageModelRecordTest, AMirroredFlatModelWithBlanksInItsNameComesBackWhole)
{
    auto info = record(QStringLiteral("Tall Man - blue 2"));
    info->flip = true;
    info->isFlat = true;
    info->theLightingSnapshot->flip = false;
    const QStringList lines = write(*info);
    // The indexed checks below need the eight header lines, the mColor line and at least one light
    // line.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 8), (QStringList{"object", "Tall Man - blue 2", "0 0 120 200 box", "233 186 canvas",
                                            "tvxpic000001.jpg", "clone", "flip flat ", "studio"}));
    // The lighting's own flip is false here, so it is written as noflip even though the model is
    // flipped.
    EXPECT_EQ(lines[8], "0 0 0 noflip mColor");
    EXPECT_EQ(lines.mid(9), (QStringList{"light", "12 80 0 L 105 255 120 40", "endLights"}));
    ASSERT_TRUE(QFile::exists(pics.filePath(QStringLiteral("tvxpic000001.jpg"))));
    ASSERT_TRUE(QFile::exists(pics.filePath(QStringLiteral("mtvxpic000001.jpg"))));

    StageModelRecord back;
    ASSERT_TRUE(read(back, lines));
    EXPECT_EQ(back.modelName, "Tall Man - blue 2");
    EXPECT_EQ(QRect(back.boxLeft, back.boxTop, back.boxWidth, back.boxHeight), QRect(0, 0, 120, 200));
    EXPECT_EQ(QPoint(back.canvasLeft, back.canvasTop), QPoint(233, 186));
    EXPECT_TRUE(back.flip);
    EXPECT_TRUE(back.isFlat);
    EXPECT_FALSE(back.isFixSize);
    EXPECT_FALSE(back.isClone);
    ASSERT_TRUE(back.theLightingSnapshot);
    // The written mColor line says noflip, yet the read gives true, because the flags line's flip
    // overrides it.
    EXPECT_TRUE(back.theLightingSnapshot->flip) << "the flags line decides";
    EXPECT_EQ(back.theLightingSnapshot->level[12], 80);
    EXPECT_EQ(back.theLightingSnapshot->colorName[12], "L 105");

    // The picture is the model on black; the mask keeps a hard edge through JPEG.
    const PicturePtr pic = back.picture();
    ASSERT_TRUE(pic && pic->hasMask());
    ASSERT_EQ(pic->bounds(), QRect(0, 0, 40, 60));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inFigure = x >= 10 && x < 30 && y >= 10 && y < 50;
            ASSERT_EQ(pic->maskLevel(x, y), inFigure ? 0 : 255) << x << ", " << y;
        }
    // JPEG shifts colours, so only loose bounds are checked: clearly red in the left half of the
    // figure.
    const Color red = pic->pixel(15, 30);
    EXPECT_GT(red.red, 180);
    EXPECT_LT(red.blue, 70);
    // (2, 2) was red in the source but lies outside the mask; it comes back near black, with 40
    // left for JPEG noise.
    const Color outside = pic->pixel(2, 2);
    EXPECT_LT(outside.red + outside.green + outside.blue, 40);
}

TEST_F(StageModelRecordTest, TheFlagsLineNamesTheKindsSetAndAPlainModelHasNone)
{
    struct Case {
        bool flip, flat, fixSize;
        const char* flags; // null: no "clone" line
    };
    for (const Case& c : {Case{false, false, false, nullptr}, Case{false, true, false, "flat "},
                          Case{false, false, true, "fixsize "}, Case{true, false, true, "flip fixsize "}}) {
        SCOPED_TRACE(c.flags ? c.flags : "none");
        auto info = record(QStringLiteral("Torsa"));
        info->flip = c.flip;
        info->isFlat = c.flat;
        info->isFixSize = c.fixSize;
        const QStringList lines = write(*info);
        // A model with no flag set writes "studio" straight after its picture; any flag adds
        // "clone" and a flags line, with flip, flat and fixsize in that order, each followed by a
        // blank.
        EXPECT_EQ(lines[5], c.flags ? "clone" : "studio");
        if (c.flags) {
            EXPECT_EQ(lines[6], c.flags);
        }
        StageModelRecord back;
        ASSERT_TRUE(read(back, lines));
        EXPECT_EQ(back.flip, c.flip);
        EXPECT_EQ(back.isFlat, c.flat);
        EXPECT_EQ(back.isFixSize, c.fixSize);
    }
}

TEST_F(StageModelRecordTest, AModelMirroredInItsStudioIsWrittenMirroredAndTheFlagsLineDecides)
{
    auto info = record(QStringLiteral("Torsa"));
    info->theLightingSnapshot->flip = true;
    QStringList lines = write(*info);
    // The model itself is unflipped, but its lighting is mirrored, so the written flags line says
    // flip and both come back flipped.
    EXPECT_EQ(lines.mid(5, 4), (QStringList{"clone", "flip ", "studio", "0 0 0 flip mColor"}));
    StageModelRecord back;
    ASSERT_TRUE(read(back, lines));
    EXPECT_TRUE(back.flip);
    EXPECT_TRUE(back.theLightingSnapshot->flip);

    // Without a flags line a model reads unmirrored, whatever its lighting says.
    lines.remove(5, 2);
    StageModelRecord plain;
    ASSERT_TRUE(read(plain, lines));
    EXPECT_FALSE(plain.flip);
    EXPECT_FALSE(plain.theLightingSnapshot->flip);
}

TEST_F(StageModelRecordTest, AMissingOrOutsidePictureReadsAsNoModelAndTheRecordStaysInStep)
{
    const QStringList written = write(*record(QStringLiteral("Torsa")));
    // A picture that exists beside the pictures folder, named from inside it.
    QTemporaryDir beside;
    ASSERT_TRUE(beside.isValid());
    ASSERT_TRUE(imagefiles::saveJpeg(*figure(), beside.filePath(QStringLiteral("outside.jpg"))));
    const QString outside = QStringLiteral("../") + QFileInfo(beside.path()).fileName() + QStringLiteral("/outside.jpg");
    ASSERT_TRUE(QFile::exists(QDir(pics.path()).filePath(outside)));
    for (const QString& name : {QStringLiteral("tvxpic999999.jpg"), outside,
                               QDir(pics.path()).filePath(QStringLiteral("tvxpic000001.jpg")), QStringLiteral(".."),
                               QString()}) {
        SCOPED_TRACE(name.toStdString());
        QStringList lines = written;
        lines[4] = name;
        // The record is read by hand rather than through read(), so the reader can be checked
        // afterwards: the line after the record must be the next one read.
        lines << QStringLiteral("next");
        lines.removeFirst();
        LineReader in(lines.join(QLatin1Char('\n')));
        StageModelRecord back;
        imagefiles::PictureFolder folder(pics.path());
        EXPECT_TRUE(back.read(in, folder));
        EXPECT_EQ(back.modelName, "Torsa");
        EXPECT_EQ(back.boxWidth, 120);
        ASSERT_TRUE(back.pic && back.pic->hasMask());
        EXPECT_EQ(back.pic->bounds(), QRect(0, 0, 10, 10));
        EXPECT_EQ(back.pic->maskLevel(5, 5), 255);
        EXPECT_EQ(back.theLightingSnapshot->level[12], 80);
        EXPECT_EQ(in.readLine(), "next");
    }
}

TEST_F(StageModelRecordTest, ADamagedRecordStopsTheReadingWithAMessageForTheCaller)
{
    QStringList lines = write(*record(QStringLiteral("Torsa")));
    lines[5] = QStringLiteral("scene");
    StageModelRecord back;
    const ReadResult r = read(back, lines);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.message, "Error reading file.");
    EXPECT_EQ(r.line, 5);
    // A text that ends early fails the same way.
    StageModelRecord cut;
    // Four lines keep only the name, box and canvas, so the text ends where the picture name is
    // due.
    EXPECT_FALSE(read(cut, lines.mid(0, 4)));
}

TEST_F(StageModelRecordTest, OutsideLightsAreSkippedChannelsClampAndLargeNumbersSaturate)
{
    QStringList lines = write(*record(QStringLiteral("Torsa")));
    // The width overflows an int and is saturated to its maximum; the negative height is kept as
    // written.
    lines[2] = QStringLiteral("0 0 99999999999999999999 -5 box");
    // Inserting before the last line, "endLights", keeps both new lights inside the light block.
    // Light 93 lies beyond the 70 lights and is skipped; light 13's channels clamp 900 to 255 and
    // -4 to 0.
    lines.insert(lines.size() - 1, QStringLiteral("light"));
    lines.insert(lines.size() - 1, QStringLiteral("93 50 0 RED 255 0 0"));
    lines.insert(lines.size() - 1, QStringLiteral("light"));
    lines.insert(lines.size() - 1, QStringLiteral("13 50 0 HOT 900 -4 20"));
    StageModelRecord back;
    const ReadResult r = read(back, lines);
    // The result is a failure, yet the box and light values are still filled as checked below.
    EXPECT_FALSE(r) << "damage is reported";
    EXPECT_EQ(back.boxWidth, std::numeric_limits<int>::max());
    EXPECT_EQ(back.boxHeight, -5);
    EXPECT_EQ(back.theLightingSnapshot->lightCount, 70);
    EXPECT_TRUE(back.theLightingSnapshot->hanging[13]);
    EXPECT_EQ(back.theLightingSnapshot->filterColor[13], Color(255, 0, 20));
}

TEST_F(StageModelRecordTest, APlaceOrSizeBeyondAnyStageIsDamageOnItsLine)
{
    // Such numbers overflowed the rectangles of a model put on the stage.
    struct Case {
        int index;
        const char* line;
        bool ok;
    } cases[] = {
        {3, "2624444444444444444444 192 canvas", false},
        {3, "-1048577 0 canvas", false},
        {3, "1048576 -1048576 canvas", true},
        {2, "0 0 120 2147483647 box", false},
        {2, "-2147483648 0 120 200 box", false},
    };
    for (const Case& c : cases) {
        QStringList lines = write(*record(QStringLiteral("Torsa")));
        lines[c.index] = QLatin1String(c.line);
        StageModelRecord back;
        const ReadResult r = read(back, lines);
        EXPECT_EQ(bool(r), c.ok) << c.line;
        if (!c.ok) {
            // The failure names the very line that holds the number.
            EXPECT_EQ(r.line, c.index) << c.line;
            EXPECT_TRUE(r.message.contains(QLatin1String("beyond"))) << r.message.toStdString();
        }
    }
}

TEST_F(StageModelRecordTest, ACloneOwnsItsPictureAndLightingAndHasNoFlatPicture)
{
    auto info = record(QStringLiteral("Torsa"));
    info->isFlat = true;
    info->flatPic = figure();
    const std::unique_ptr<StageModelRecord> copy = info->clone();
    EXPECT_EQ(copy->modelName, "Torsa");
    EXPECT_TRUE(copy->isFlat);
    // The copy keeps the flat flag but not the flat picture.
    EXPECT_FALSE(copy->flatPic);
    ASSERT_TRUE(copy->pic && copy->pic != info->pic);
    EXPECT_EQ(copy->pic->maskLevel(15, 15), 0);
    EXPECT_EQ(copy->pic->maskLevel(2, 2), 255);
    // Drawing into the copy's picture and changing its lighting leave the original untouched, so
    // both are separate objects.
    copy->pic->setPixel(15, 15, colors::white);
    EXPECT_NE(info->pic->pixel(15, 15), colors::white);
    copy->theLightingSnapshot->level[12] = 5;
    EXPECT_EQ(info->theLightingSnapshot->level[12], 80);
}

} // namespace
