/*
 * Checks that ModelPictures cuts 300 x 200 views out of a model picture, comparing each one pixel
 * by pixel with views built on their own by the MadeModelPictures helpers. A picture up to 300
 * pixels wide is read as a strip of views stacked 200 rows apart, with view 0 as the silhouette. A
 * wider picture is an atlas: the view for a position is built from two rectangles stored in that
 * position's table row, and its reference byte chooses between an own entry and a mirror of
 * another row. Row 0 holds a header with the model box, the source-y offset for every second atlas
 * rectangle and two flag bytes. The mirror flag given to init swaps partner positions and mirrors
 * the views.
 */
#include "lighting/ModelPictures.h"
#include "pixels/ImageFiles.h"

#include "MadeModelPictures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modelpic;

namespace {

// The expected strip view copies 200 rows starting at y = view * 200; expectedView leaves out
// source row 0, so view 0 loses the header row.
PicturePtr region(const Picture& strip, int view, bool mirrored = false)
{
    return expectedView(strip, {Rect{0, view * viewH, viewW, viewH, 0, 0}}, mirrored);
}

TEST(ModelStrip, GivesEachViewAndTheSilhouettePixelByPixel)
{
    PicturePtr strip = makeStrip(4, Header{});
    ModelPictures model;
    ASSERT_TRUE(model.init(strip, false));
    EXPECT_EQ(model.version(), ModelPictures::strip);
    for (int k = 0; k < 4; ++k) {
        PicturePtr view = model.getPic(k);
        ASSERT_TRUE(view);
        EXPECT_TRUE(samePixels(*view, *region(*strip, k))) << "view " << k;
    }
    EXPECT_TRUE(samePixels(*model.getModelMask(), *region(*strip, 0)));
    // Every request is a new picture.
    EXPECT_NE(model.getPic(2), model.getPic(2));
}

TEST(ModelStrip, AMirroredModelGivesThePartnersViewMirrored)
{
    PicturePtr strip = makeStrip(4, Header{});
    ModelPictures model;
    model.init(strip, true);
    EXPECT_TRUE(model.flip());
    // Position 1's partner is 3 and the other way round; 2 is on the centre line.
    EXPECT_TRUE(samePixels(*model.getPic(1), *region(*strip, 3, true)));
    EXPECT_TRUE(samePixels(*model.getPic(3), *region(*strip, 1, true)));
    EXPECT_TRUE(samePixels(*model.getPic(2), *region(*strip, 2, true)));
    EXPECT_TRUE(samePixels(*model.getModelMask(), *region(*strip, 0, true)));
}

TEST(ModelStrip, ViewsThePictureDoesNotHoldStayWhite)
{
    // A strip narrower than a view, holding views 0 to 2 only.
    PicturePtr strip = makeStrip(3, Header{}, 250);
    ModelPictures model;
    model.init(strip, false);
    EXPECT_EQ(model.version(), ModelPictures::strip);
    PicturePtr view = model.getPic(2);
    EXPECT_TRUE(samePixels(*view, *region(*strip, 2)));
    // View pixel (249, 10) comes from source (249, 2 * 200 + 10).
    EXPECT_EQ(view->pixel(249, 10), pattern(249, 410));
    EXPECT_EQ(view->pixel(250, 10), colors::white);

    PicturePtr white = Picture::create(viewW, viewH, colors::white);
    // Indices past the last view, negative or very large, all give a blank white view instead of
    // failing.
    for (int i : {3, 70, 72, 73, -1, 100000})
        EXPECT_TRUE(samePixels(*model.getPic(i), *white)) << i;
}

TEST(ModelPicture, TheHeaderRowIsNeverPartOfAView)
{
    Header h;
    // Non-zero header values change the red bytes of row 0, so the check below would notice if any
    // of row 0 leaked into the silhouette.
    h.left = 0x1234;
    h.top = 0x5678;
    PicturePtr strip = makeStrip(2, h);
    ModelPictures model;
    model.init(strip, false);
    const PicturePtr silhouette = model.getModelMask();
    for (int x = 0; x < viewW; ++x)
        ASSERT_EQ(silhouette->pixel(x, 0), colors::white) << x;
    EXPECT_EQ(silhouette->pixel(5, 1), strip->pixel(5, 1));
}

TEST(ModelPicture, LayoutFollowsTheWidth)
{
    ModelPictures model;
    // Width alone picks the layout: 300 is still a strip and 301 is already an atlas.
    model.init(Picture::create(300, 200, colors::white), false);
    EXPECT_EQ(model.version(), ModelPictures::strip);
    model.init(Picture::create(301, 200, colors::white), false);
    EXPECT_EQ(model.version(), ModelPictures::atlas);
}

TEST(ModelPicture, HeaderFlagsAndBox)
{
    const struct {
        int flat, fixedSize;
        bool isFlat, isFixed;
    } flags[] = {{1, 0, true, false}, {0, 1, false, true}, {2, 255, false, false}, {1, 1, true, true}};
    for (const auto& f : flags) {
        Header h;
        h.flat = f.flat;
        h.fixedSize = f.fixedSize;
        ModelPictures model;
        model.init(makeStrip(1, h), false);
        EXPECT_EQ(model.isFlat(), f.isFlat) << f.flat;
        EXPECT_EQ(model.isFixedSize(), f.isFixed) << f.fixedSize;
    }

    // Box values above 255 need both bytes.
    Header h{258, 100, 30, 99, 0, 0, 0};
    PicturePtr strip = makeStrip(1, h);
    EXPECT_EQ(strip->pixel(7, 0).red, 1);
    EXPECT_EQ(strip->pixel(8, 0).red, 2);
    ModelPictures model;
    model.init(strip, false);
    EXPECT_EQ(model.getLeft(), 258);
    EXPECT_EQ(model.getTop(), 100);
    EXPECT_EQ(model.getWidth(), 30);
    EXPECT_EQ(model.getHeight(), 99);
    EXPECT_EQ(model.read16(7, 0), 258);
    // readData returns the raw red byte, here the low byte of the left value.
    EXPECT_EQ(model.readData(8, 0), 2);

    // A box reaching outside the frame is limited to it.
    ModelPictures outside;
    // Left 290 with width 256 is cut to the 300 - 290 = 10 columns left in the frame; top 250 lies
    // below the frame, so it becomes 200 with height 0.
    outside.init(makeStrip(1, Header{290, 250, 256, 10, 0, 0, 0}), false);
    EXPECT_EQ(outside.getLeft(), 290);
    EXPECT_EQ(outside.getWidth(), 10);
    EXPECT_EQ(outside.getTop(), 200);
    EXPECT_EQ(outside.getHeight(), 0);
}

// An atlas 400 x 1300 whose table describes:
// row 1: own view, first rectangle from source y 1000, second shifted by the header offset;
// row 3: refers to row 1; row 72: the silhouette; row 5: rectangles reaching outside the
// picture and the view; row 7: every field at its largest.
class ModelAtlas : public ::testing::Test {
protected:
    static constexpr int offset = 300;
    const Rect row1First{100, 1000, 50, 40, 10, 20};
    // The header offset of 300 moves this second rectangle's source y from 900 to 1200.
    const Rect row1Second{200, 900, 60, 30, 200, 150}; // stored source y; read as 1200
    const Rect maskFirst{120, 90, 80, 100, 110, 50};
    // Starting at (380, 1280) in a 400 x 1300 atlas, only a 20 x 20 corner of this rectangle lies
    // inside the picture.
    const Rect row5First{380, 1280, 100, 100, 0, 0};
    // With the offset its source y becomes 400, and at destination (250, 150) only 50 x 50 of it
    // fits inside the view.
    const Rect row5Second{0, 100, 100, 100, 250, 150};

    void SetUp() override
    {
        atlas = patterned(400, 1300);
        Header h;
        h.offset = offset;
        writeHeader(*atlas, h);
        writeEntry(*atlas, 1, row1First, row1Second, 255);
        // Reference byte 1 makes row 3 a mirror of row 1, while 255 marks a row that uses its own
        // rectangles.
        writeEntry(*atlas, 3, Rect{}, Rect{}, 1);
        writeEntry(*atlas, 72, maskFirst, Rect{}, 255);
        writeEntry(*atlas, 5, row5First, row5Second, 255);
        // Row 7 stores 65535 in every field, which puts both rectangles wholly outside the picture
        // and the view.
        writeEntry(*atlas, 7, Rect{65535, 65535, 65535, 65535, 65535, 65535},
                   Rect{65535, 65535, 65535, 65535, 65535, 65535}, 255);
    }

    PicturePtr row1View(bool mirrored) const
    {
        Rect second = row1Second;
        second.sy += offset;
        return expectedView(*atlas, {row1First, second}, mirrored);
    }

    PicturePtr atlas;
};

TEST_F(ModelAtlas, StoresSixteenBitValuesHighByteFirst)
{
    // Source y 1000 of row 1's first rectangle.
    EXPECT_EQ(atlas->pixel(4, 1).red, 3);
    // 1000 is stored as 3 * 256 + 232.
    EXPECT_EQ(atlas->pixel(5, 1).red, 232);
    ModelPictures model;
    model.init(atlas, false);
    EXPECT_EQ(model.read16(4, 1), 1000);
    EXPECT_EQ(model.read16(19, 0), offset);
}

TEST_F(ModelAtlas, AnOwnEntryCopiesItsTwoRectanglesTheSecondShiftedByTheHeaderOffset)
{
    ModelPictures model;
    model.init(atlas, false);
    EXPECT_EQ(model.version(), ModelPictures::atlas);
    PicturePtr view = model.getPic(1);
    EXPECT_TRUE(samePixels(*view, *row1View(false)));
    // Spot checks: the first rectangle is not shifted, the second is.
    EXPECT_EQ(view->pixel(10, 20), pattern(100, 1000));
    EXPECT_EQ(view->pixel(200, 150), pattern(200, 1200));
    // Column 9 lies just left of the first rectangle's destination x of 10, so it stays white.
    EXPECT_EQ(view->pixel(9, 20), colors::white);
}

TEST_F(ModelAtlas, MirrorReferencesFollowTheFlip)
{
    ModelPictures plain;
    plain.init(atlas, false);
    ModelPictures mirrored;
    mirrored.init(atlas, true);
    // Row 3 refers to row 1: its view is row 1's mirrored.
    EXPECT_TRUE(samePixels(*plain.getPic(3), *row1View(true)));
    // Mirrored model, position 1: partner 3, a reference, used unmirrored.
    EXPECT_TRUE(samePixels(*mirrored.getPic(1), *row1View(false)));
    // Mirrored model, position 3: partner 1, an own entry, mirrored.
    EXPECT_TRUE(samePixels(*mirrored.getPic(3), *row1View(true)));
}

TEST_F(ModelAtlas, TheSilhouetteIsRow72AndMirrorsWithTheModel)
{
    ModelPictures plain;
    plain.init(atlas, false);
    ModelPictures mirrored;
    mirrored.init(atlas, true);
    EXPECT_TRUE(samePixels(*plain.getModelMask(), *expectedView(*atlas, {maskFirst}, false)));
    EXPECT_TRUE(samePixels(*mirrored.getModelMask(), *expectedView(*atlas, {maskFirst}, true)));
}

TEST_F(ModelAtlas, RectanglesAreClippedToThePictureAndTheView)
{
    ModelPictures model;
    model.init(atlas, false);
    Rect second = row5Second;
    second.sy += offset;
    PicturePtr view = model.getPic(5);
    EXPECT_TRUE(samePixels(*view, *expectedView(*atlas, {row5First, second}, false)));
    // The source corner (399, 1299) is the last pixel of the 20 x 20 piece that fits, placed at
    // view (19, 19).
    EXPECT_EQ(view->pixel(19, 19), pattern(399, 1299));
    EXPECT_EQ(view->pixel(20, 0), colors::white);
    // View (299, 199) is the last pixel that fits in the view: 49 pixels into the second
    // rectangle, taken from source (0 + 49, 400 + 49).
    EXPECT_EQ(view->pixel(299, 199), pattern(49, 449));

    PicturePtr white = Picture::create(viewW, viewH, colors::white);
    EXPECT_TRUE(samePixels(*model.getPic(7), *white));
    // Rows with no entry refer to row 0 or elsewhere; whatever they name stays inside.
    for (int i : {0, 2, 40, 70, 71})
        EXPECT_TRUE(model.getPic(i)) << i;
    // Position 73 has no table row to use, so its view is blank white.
    EXPECT_TRUE(samePixels(*model.getPic(73), *white));
}

TEST(ModelPicture, AMissingOrUnreadablePictureIsAFailureNotACrash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // openPicture returns nullptr for a file that does not exist and for a file that holds no
    // picture.
    EXPECT_EQ(imagefiles::openPicture(dir.filePath("none.tmd")), nullptr);
    QFile junk(dir.filePath("junk.tmd"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    junk.close();
    EXPECT_EQ(imagefiles::openPicture(junk.fileName()), nullptr);

    ModelPictures empty;
    // Without a picture, init fails, the readers return 0, and getPic still gives a blank white
    // 300 x 200 view.
    EXPECT_FALSE(empty.init(nullptr, false));
    EXPECT_EQ(empty.readData(0, 0), 0);
    EXPECT_EQ(empty.read16(7, 0), 0);
    EXPECT_FALSE(empty.isFlat());
    PicturePtr view = empty.getPic(1);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->pixel(150, 100), colors::white);
}

TEST(ModelPicture, AModelFileIsReadByItsContentWhateverItsExtension)
{
    QTemporaryDir dir;
    PicturePtr strip = makeStrip(2, Header{12, 34, 56, 78, 0, 1, 0});
    const QString path = dir.filePath("Torsa.tmd");
    // The strip is saved as PNG under a .tmd name, so reading it back depends on detecting the
    // format from the file's content.
    ASSERT_TRUE(strip->image().save(path, "PNG"));
    PicturePtr read = imagefiles::openPicture(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(samePixels(*read, *strip));
    ModelPictures model;
    model.init(read, false);
    // The header stored flat as 1, which survives the save and reload, as does the height of 78.
    EXPECT_TRUE(model.isFlat());
    EXPECT_EQ(model.getHeight(), 78);
}

} // namespace
