/*
 * Tests of Picture, Graphics and Color, driven through public calls only. Pictures come from
 * create, fromImage, clone, copy and scaled, and are held through PicturePtr handles. Compositing
 * by drawPicture is checked pixel by pixel against a per-channel rule built from maskLevel and
 * blendChannel. Graphics is used in two ways: drawing into a Picture, where pixels are read only
 * after the Graphics block closes, or drawing onto a QPainter with a size and an optional exposed
 * rectangle.
 */
#include "pixels/Color.h"
#include "pixels/Graphics.h"
#include "pixels/Picture.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <cstring>

namespace {

// Drops the top byte of the stored word so only the colour is compared; a stored 0xFF102030 reads
// as 0x102030.
uint32_t rgbAt(const Picture& p, int x, int y) { return p.row(y)[x] & 0x00FFFFFFu; }

TEST(Picture, NewPicturesAreFilledAsAsked)
{
    auto p = Picture::create(7, 5, Color(10, 20, 30));
    ASSERT_TRUE(p);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(p->pixel(x, y), Color(10, 20, 30));
    EXPECT_FALSE(p->hasMask());
    // A width of zero or a negative height gives a null handle instead of a picture.
    EXPECT_EQ(Picture::create(0, 5, colors::black), nullptr);
    EXPECT_EQ(Picture::create(5, -1, colors::black), nullptr);
}

TEST(Picture, HoldersOfOnePictureSeeOneDrawing)
{
    PicturePtr first = Picture::create(4, 4, colors::white);
    // Copying the handle shares one picture, so drawing through either handle shows through the
    // other.
    PicturePtr second = first;
    {
        Graphics g(*first);
        g.foreColor = Color(255, 0, 0);
        g.fillRect(0, 0, 2, 2);
    }
    EXPECT_EQ(second->pixel(1, 1), Color(255, 0, 0));
    second->setPixel(3, 3, Color(0, 0, 255));
    EXPECT_EQ(first->pixel(3, 3), Color(0, 0, 255));
    // A clone is a separate picture.
    PicturePtr copy = first->clone();
    copy->setPixel(0, 0, colors::black);
    EXPECT_EQ(first->pixel(0, 0), Color(255, 0, 0));
    // So is a copy of a part, which must lie inside.
    first->createMask(0);
    // QRect(1, 1, 3, 3) spans columns and rows 1 to 3 of the 4 x 4 picture. The part's (0, 0) is
    // first's red (1, 1), and its (2, 2) is first's blue (3, 3).
    PicturePtr part = first->copy(QRect(1, 1, 3, 3));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->bounds(), QRect(0, 0, 3, 3));
    EXPECT_FALSE(part->hasMask());
    EXPECT_EQ(part->pixel(0, 0), Color(255, 0, 0));
    EXPECT_EQ(part->pixel(2, 2), Color(0, 0, 255));
    part->setPixel(2, 2, colors::black);
    EXPECT_EQ(first->pixel(3, 3), Color(0, 0, 255));
    // This rectangle spans columns 2 to 4, one past the picture's edge, so no copy is made.
    EXPECT_EQ(first->copy(QRect(2, 2, 3, 3)), nullptr);
    EXPECT_EQ(first->copy(QRect(0, 0, 0, 2)), nullptr);
}

TEST(Picture, DrawsWithOffsetAndClipping)
{
    auto dst = Picture::create(4, 4, colors::white);
    auto src = Picture::create(3, 3, Color(1, 2, 3));
    // The 3 x 3 source placed at (2, -1) would cover x 2 to 4 and y -1 to 1. Clipping to the 4 x 4
    // target leaves only x 2 to 3 and y 0 to 1 painted.
    dst->drawPicture(*src, 2, -1);
    EXPECT_EQ(dst->pixel(2, 0), Color(1, 2, 3));
    EXPECT_EQ(dst->pixel(3, 1), Color(1, 2, 3));
    EXPECT_EQ(dst->pixel(1, 0), colors::white);
    EXPECT_EQ(dst->pixel(2, 2), colors::white);
    dst->drawPicture(*src, 10, 10); // entirely outside: nothing happens
    // At x = -3 the source spans columns -3 to -1, so no target pixel is touched.
    dst->drawPicture(*src, -3, 0);
    EXPECT_EQ(dst->pixel(0, 0), colors::white);
}

TEST(Picture, DrawsThroughItsMask)
{
    auto dst = Picture::create(3, 1, Color(0, 0, 200));
    auto src = Picture::create(3, 1, Color(200, 100, 0));
    // The mask starts out all white, which draws as transparent until pixels are set.
    PicturePtr mask = src->createMask(255);
    mask->setPixel(0, 0, Color(0, 0, 0));       // opaque
    mask->setPixel(1, 0, Color(128, 128, 128)); // half
    // pixel 2 stays white: transparent
    dst->drawPicture(*src, 0, 0);
    // A black mask pixel makes the source replace the target completely.
    EXPECT_EQ(dst->pixel(0, 0), Color(200, 100, 0));
    // a = 127: (200*127 + 0*128 + 127)/255 = 100, (100*127+127)/255 = 50, (0*127 + 200*128 + 127)/255 = 100
    EXPECT_EQ(dst->pixel(1, 0), Color(100, 50, 100));
    EXPECT_EQ(dst->pixel(2, 0), Color(0, 0, 200));
    // The colour under the transparent pixel survives in the source.
    EXPECT_EQ(src->pixel(2, 0), Color(200, 100, 0));
}

TEST(Picture, DrawingThroughAMaskFollowsTheRuleAtEveryPlace)
{
    // A mask of runs of black and white with greys and near-blacks among them, at every
    // alignment, drawn unscaled at offsets that clip on every side, with and without a
    // source rectangle: each pixel against the rule written out.
    auto src = Picture::create(37, 23, colors::black);
    PicturePtr mask = src->createMask(255);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            src->setPixel(x, y, Color(x * 7, y * 11, (x * y) % 256));
            // The index k runs 0 to 18 along diagonals: 0 to 7 give black, 8 to 14 white, 15 the
            // near-black (1, 0, 0), and 16 to 18 a colour. For example, k = 16 gives Color(128,
            // 90, 200).
            const int k = (x + 3 * y) % 19;
            mask->setPixel(x, y, k < 8 ? colors::black : k < 15 ? colors::white : k == 15 ? Color(1, 0, 0)
                                                              : Color(40 * k % 256, 90, 200));
        }
    const PicturePtr backgroundPic = Picture::create(30, 20, colors::black);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            backgroundPic->setPixel(x, y, Color(250 - x, 3 * y, 128));
    const Picture& background = *backgroundPic;
    // These offsets clip the source on each side; at (25, 15) the 37 x 23 source runs past the
    // right and bottom of the 30 x 20 target.
    for (QPoint at : {QPoint(0, 0), QPoint(-5, -3), QPoint(3, 2), QPoint(-10, 4), QPoint(25, 15)})
        for (QRect from : {src->bounds(), QRect(2, 1, 17, 9), QRect(-3, -2, 12, 40)}) {
            SCOPED_TRACE(testing::Message() << at.x() << "," << at.y() << " from " << from.x() << "," << from.y());
            PicturePtr dst = background.clone();
            // The target rectangle has the same size as the source rectangle, so nothing is
            // scaled.
            dst->drawPicture(*src, QRect(at, from.size()), from);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x) {
                    // Each target pixel is mapped back to its source pixel. With at = (3, 2) and
                    // from at (2, 1), target x = 3 reads source x = 2.
                    const int sx = x - at.x() + from.x(), sy = y - at.y() + from.y();
                    uint32_t expected = background.row(y)[x];
                    // The background stays unless the source pixel lies both inside the source
                    // rectangle and inside the picture.
                    if (from.contains(sx, sy) && src->bounds().contains(sx, sy)) {
                        // Coverage is 255 minus the mask level, mixed channel by channel. The
                        // alpha byte is left out of the expected value and of the comparison.
                        const uint32_t a = 255u - src->maskLevel(sx, sy);
                        const uint32_t s = src->row(sy)[sx], d = expected;
                        expected = 0;
                        for (int shift : {16, 8, 0})
                            expected |= Picture::blendChannel((s >> shift) & 0xFF, (d >> shift) & 0xFF, a) << shift;
                    }
                    ASSERT_EQ(rgbAt(*dst, x, y), expected & 0xFFFFFFu) << x << "," << y;
                }
            // For the whole-picture rectangle, the overload taking a point must give the same rows
            // byte for byte, alpha included, at 4 bytes per pixel.
            if (from == src->bounds()) {
                PicturePtr byPlace = background.clone();
                byPlace->drawPicture(*src, at.x(), at.y());
                for (int y = 0; y < 20; ++y)
                    ASSERT_EQ(std::memcmp(byPlace->row(y), dst->row(y), 30 * 4), 0) << y;
            }
        }
}

TEST(Picture, ScalesByNearestNeighbourWithTheMask)
{
    // A 2 x 2 source with four colours, scaled to 4 x 4.
    auto src = Picture::create(2, 2, colors::black);
    src->setPixel(0, 0, Color(10, 0, 0));
    src->setPixel(1, 0, Color(20, 0, 0));
    src->setPixel(0, 1, Color(30, 0, 0));
    src->setPixel(1, 1, Color(40, 0, 0));
    // The mask starts all black, so every pixel is opaque; only (1, 1) is then made white.
    PicturePtr mask = src->createMask(0);
    mask->setPixel(1, 1, colors::white);
    auto dst = Picture::create(5, 5, colors::white);
    // Each source pixel fills a 2 x 2 block of the target. Source (0, 0) goes to columns 1 to 2
    // and rows 1 to 2, source (1, 0) to columns 3 to 4, and masked source (1, 1) to columns 3 to 4
    // and rows 3 to 4, which stay white.
    dst->drawPicture(*src, QRect(1, 1, 4, 4), QRect(0, 0, 2, 2));
    // (0, 0) lies outside the target rectangle.
    EXPECT_EQ(rgbAt(*dst, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(dst->pixel(1, 1), Color(10, 0, 0));
    EXPECT_EQ(dst->pixel(2, 2), Color(10, 0, 0));
    EXPECT_EQ(dst->pixel(3, 1), Color(20, 0, 0));
    EXPECT_EQ(dst->pixel(4, 2), Color(20, 0, 0));
    EXPECT_EQ(dst->pixel(1, 3), Color(30, 0, 0));
    EXPECT_EQ(dst->pixel(3, 3), colors::white); // masked out
    EXPECT_EQ(dst->pixel(4, 4), colors::white);

    // Shrinking takes every other pixel.
    auto small = Picture::create(1, 1, colors::white);
    // The 2 x 2 source is squeezed into 1 x 1, so only source (0, 0) is sampled.
    small->drawPicture(*src, QRect(0, 0, 1, 1), QRect(0, 0, 2, 2));
    EXPECT_EQ(small->pixel(0, 0), Color(10, 0, 0));
}

TEST(Picture, SourceRectangleOutsideThePictureIsClipped)
{
    auto src = Picture::create(2, 1, Color(50, 50, 50));
    auto dst = Picture::create(4, 1, colors::white);
    // The source rectangle reaches two columns left of the picture: those target
    // columns keep their pixels.
    dst->drawPicture(*src, QRect(0, 0, 4, 1), QRect(-2, 0, 4, 1));
    EXPECT_EQ(dst->pixel(0, 0), colors::white);
    EXPECT_EQ(dst->pixel(1, 0), colors::white);
    EXPECT_EQ(dst->pixel(2, 0), Color(50, 50, 50));
    EXPECT_EQ(dst->pixel(3, 0), Color(50, 50, 50));
}

TEST(Picture, AScaledCopyTakesEachPixelsNearestSourceAndItsMask)
{
    // A 7 x 5 picture of distinct pixels and a mask of distinct greys, copied from
    // rectangles inside, across and beyond its edges into larger, smaller and odd sizes.
    auto src = Picture::create(7, 5, colors::black);
    PicturePtr mask = src->createMask(0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            src->setPixel(x, y, Color(x * 30, y * 40, 7));
            // Each mask grey x * 9 + y is distinct, running from 0 to 58.
            mask->setPixel(x, y, Color(x * 9 + y, x * 9 + y, x * 9 + y));
        }
    struct Case {
        QRect from;
        int w, h;
    };
    // The cases are the same size, larger, smaller, an inner part, a rectangle past every edge,
    // and a rectangle past the right and bottom edges.
    const Case cases[] = {{QRect(0, 0, 7, 5), 7, 5},   {QRect(0, 0, 7, 5), 16, 11},
                          {QRect(0, 0, 7, 5), 3, 2},   {QRect(1, 2, 4, 2), 9, 5},
                          {QRect(-3, -1, 12, 8), 13, 6}, {QRect(5, 3, 6, 6), 4, 7}};
    for (const Case& c : cases) {
        const PicturePtr out = src->scaled(c.from, c.w, c.h);
        // Every scaled copy here must carry a mask.
        ASSERT_TRUE(out && out->mask());
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // The nearest source pixel is found by integer division. For a 7-wide source
                // scaled to 16, x = 5 gives 35 / 16 = 2. For from at x = -3, x = 0 lands outside
                // the picture.
                const int sx = c.from.x() + x * c.from.width() / c.w;
                const int sy = c.from.y() + y * c.from.height() / c.h;
                const bool inside = src->bounds().contains(sx, sy);
                // Outside the picture the copy stays white and masked out.
                ASSERT_EQ(out->pixel(x, y), inside ? src->pixel(sx, sy) : colors::white)
                    << c.w << "x" << c.h << " at " << x << "," << y;
                ASSERT_EQ(out->mask()->pixel(x, y), inside ? mask->pixel(sx, sy) : Color(255, 255, 255))
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST(Picture, APictureFromAnyImageIsOpaque)
{
    // Images that say they have no transparency yet hold other than 0xFF where alpha
    // would be: an RGB32 image written with raw 0x00RRGGBB words (as a reader that
    // forgot the alpha byte writes one), and an indexed image whose pixels point past
    // its colour table. Each pixel keeps its colour; a missing entry is black.
    QImage raw(3, 1, QImage::Format_RGB32);
    // These words hold alpha bytes 0x00, 0x80 and 0xFF; each must come back with 0xFF and its
    // colour unchanged.
    const uint32_t words[3] = {0x00102030u, 0x80405060u, 0xFF708090u};
    std::memcpy(raw.scanLine(0), words, sizeof words);
    QImage indexed(3, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(40, 50, 60)});
    // Index 200 lies past the two-entry table, so that pixel must come out opaque black.
    const uchar indices[3] = {0, 1, 200};
    std::memcpy(indexed.scanLine(0), indices, sizeof indices);
    struct Case {
        const char* name;
        QImage image;
        uint32_t pixels[3];
    };
    const Case cases[] = {
        {"raw RGB32 words", raw, {0xFF102030u, 0xFF405060u, 0xFF708090u}},
        {"indexed past its table", indexed, {0xFF0A141Eu, 0xFF28323Cu, 0xFF000000u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PicturePtr p = Picture::fromImage(c.image);
        ASSERT_TRUE(p);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(p->row(0)[x], c.pixels[x]) << x;
    }
}

TEST(Graphics, FramesAndFillsCoverExactlyTheirBox)
{
    auto p = Picture::create(20, 20, colors::white);
    {
        Graphics g(*p);
        g.foreColor = colors::black;
        // The frame covers columns and rows 0 to 15. Column 16, row 16 and the inside stay white.
        g.drawRect(0, 0, 16, 16);
    }
    EXPECT_EQ(p->pixel(0, 0), colors::black);
    EXPECT_EQ(p->pixel(15, 15), colors::black);
    EXPECT_EQ(p->pixel(15, 0), colors::black);
    EXPECT_EQ(p->pixel(16, 16), colors::white);
    EXPECT_EQ(p->pixel(16, 0), colors::white);
    EXPECT_EQ(p->pixel(1, 1), colors::white);

    auto q = Picture::create(10, 10, colors::white);
    {
        Graphics g(*q);
        g.foreColor = Color(255, 0, 0);
        // This fills columns 2 to 5 and rows 3 to 7, which is 4 x 5 = 20 pixels.
        g.fillRect(2, 3, 4, 5);
        g.penWidth = 2;
        g.penHeight = 2;
        g.foreColor = Color(0, 0, 255);
        g.drawLine(0, 0, 3, 0); // pen hangs right and below: rows 0..1, columns 0..4
    }
    int red = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            red += q->pixel(x, y) == Color(255, 0, 0);
    // The blue line stays in rows 0 to 1, so all 20 red pixels from row 3 down survive.
    EXPECT_EQ(red, 20);
    EXPECT_EQ(q->pixel(2, 3), Color(255, 0, 0));
    EXPECT_EQ(q->pixel(5, 7), Color(255, 0, 0));
    EXPECT_EQ(q->pixel(4, 1), Color(0, 0, 255));
    EXPECT_EQ(q->pixel(5, 0), colors::white);
    EXPECT_EQ(q->pixel(0, 2), colors::white);
}

TEST(Graphics, DiagonalLineIncludesBothEnds)
{
    auto p = Picture::create(6, 6, colors::white);
    {
        Graphics g(*p);
        // No foreColor is set, and the line still comes out black.
        g.drawLine(1, 1, 4, 4);
    }
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(p->pixel(i, i), colors::black) << i;
    EXPECT_EQ(p->pixel(0, 0), colors::white);
    EXPECT_EQ(p->pixel(5, 5), colors::white);
}

TEST(Graphics, SlantedLinesOnScreenAreQtsOwnLines)
{
    // Lines are drawn on a clipped painter for speed; the pixels are those of a plain
    // unclipped line, with either pen, and the painter is left unclipped.
    const QLine lines[] = {{75, 150, 15, 190}, {226, 150, 286, 190}, {3, 2, 40, 9}, {40, 9, 3, 60}, {0, 0, 299, 199}};
    for (int pen : {1, 2}) {
        for (const QLine& l : lines) {
            // Both images start as the same 300 x 200 blank image; each is then filled and drawn
            // on separately.
            QImage ours(300, 200, QImage::Format_ARGB32_Premultiplied), qts = ours;
            ours.fill(Qt::white);
            qts.fill(Qt::white);
            {
                QPainter painter(&ours);
                Graphics g(painter, 300, 200);
                g.penWidth = g.penHeight = pen;
                g.drawLine(l.x1(), l.y1(), l.x2(), l.y2());
                // After the line is drawn, the painter must have no clip region left.
                EXPECT_FALSE(painter.hasClipping());
            }
            {
                QPainter painter(&qts);
                QPen qpen(Qt::black);
                qpen.setCosmetic(true);
                painter.setPen(qpen);
                // An n x n pen is matched by n times n one-pixel cosmetic lines, each shifted by
                // offsets 0 to n - 1 in both directions.
                for (int oy = 0; oy < pen; ++oy)
                    for (int ox = 0; ox < pen; ++ox)
                        painter.drawLine(l.translated(ox, oy));
            }
            EXPECT_EQ(ours, qts) << pen << ": " << l.x1() << "," << l.y1() << " to " << l.x2() << "," << l.y2();
        }
    }
}

TEST(Graphics, DrawingWhollyOutsideTheExposedPartIsSkipped)
{
    QImage screen(20, 20, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    auto dot = Picture::create(2, 2, Color(255, 0, 0));
    {
        QPainter painter(&screen);
        Graphics g(painter, 20, 20);
        // The exposed part spans pixels 5 to 9 on both axes.
        g.setExposed(QRect(5, 5, 5, 5));
        g.fillRect(0, 0, 5, 5);     // touches no exposed pixel
        g.fillRect(9, 9, 3, 3);     // overlaps the corner: drawn whole
        g.drawLine(0, 19, 4, 10);   // outside
        g.drawPicture(*dot, 12, 0); // outside
        g.drawPicture(*dot, 4, 4);  // overlaps
    }
    const auto at = [&](int x, int y) { return screen.pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);
    // (11, 11) lies outside the exposed part but is black, because an overlapping fill is drawn
    // whole and unclipped, in the default black.
    EXPECT_EQ(at(11, 11), 0u);
    EXPECT_EQ(at(2, 15), 0xFFFFFFu);
    EXPECT_EQ(at(12, 0), 0xFFFFFFu);
    // The dot at (4, 4) covers 4 to 5, overlapping the exposed corner, so it is drawn, including
    // at (4, 4), which is itself unexposed.
    EXPECT_EQ(at(4, 4), 0xFF0000u);
}

TEST(Graphics, PicturesPaintedOnScreenKeepTheirPixels)
{
    // On a widget's painter a picture is painted at its size as it is, or scaled, or
    // through its mask; a fully opaque mask shows the same as none.
    auto src = Picture::create(9, 7, colors::black);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            src->setPixel(x, y, Color(20 * x, 30 * y, 7 * x * y));
    // The clone gets an all-opaque mask, and it must paint exactly as the unmasked source does.
    PicturePtr opaque = src->clone();
    opaque->createMask(0);
    const auto paint = [](const Picture& pic, const QRect& to, const QRect& from) {
        QImage screen(12, 10, QImage::Format_ARGB32_Premultiplied);
        screen.fill(QColor(0, 0, 255));
        QPainter painter(&screen);
        Graphics g(painter, 12, 10);
        g.drawPicture(pic, to, from);
        return screen;
    };
    // The cases are the whole picture unscaled, a part moved to a new place, the whole picture
    // clipped at the screen's right and bottom, and a 3 x 3 part doubled to 6 x 6.
    for (const auto& [to, from] : {std::pair{QRect(0, 0, 9, 7), QRect(0, 0, 9, 7)}, {QRect(2, 1, 4, 3), QRect(3, 2, 4, 3)},
                                   {QRect(5, 4, 9, 7), QRect(0, 0, 9, 7)}, {QRect(1, 1, 6, 6), QRect(0, 0, 3, 3)}}) {
        const QImage plain = paint(*src, to, from);
        EXPECT_EQ(plain, paint(*opaque, to, from));
        const QPoint inside = to.topLeft() + QPoint(1, 1);
        // Source pixel for target offset (1, 1), found by integer division; with a 3-wide part
        // drawn 6 wide, 1 * 3 / 6 = 0.
        const int sx = from.x() + (1 * from.width()) / to.width(), sy = from.y() + (1 * from.height()) / to.height();
        EXPECT_EQ(plain.pixel(inside) & 0xFFFFFFu, src->row(sy)[sx] & 0xFFFFFFu);
        // No case's target reaches column 0 at row 9, so that pixel keeps the blue fill.
        EXPECT_EQ(plain.pixel(0, 9) & 0xFFFFFFu, 0x0000FFu);
    }
}

TEST(Graphics, PixelAndPictureCallsMixWithPainting)
{
    auto p = Picture::create(4, 1, colors::white);
    auto red = Picture::create(1, 1, Color(255, 0, 0));
    {
        Graphics g(*p);
        // This fill comes before any colour is set, so it uses the default black.
        g.fillRect(0, 0, 1, 1);
        g.drawPicture(*red, 1, 0);
        g.foreColor = Color(0, 255, 0);
        g.fillRect(2, 0, 1, 1);
        g.setPixel(3, 0, Color(0, 0, 255));
    }
    EXPECT_EQ(p->pixel(0, 0), colors::black);
    EXPECT_EQ(p->pixel(1, 0), Color(255, 0, 0));
    EXPECT_EQ(p->pixel(2, 0), Color(0, 255, 0));
    EXPECT_EQ(p->pixel(3, 0), Color(0, 0, 255));
}

// One case: hue, saturation and value, with the colour they must give.
struct HsvCase {
    double h, s, v;
    Color expected;
};

TEST(Color, FromHsvAndCmy)
{
    // Hue is a fraction of a full turn. At saturation 0.5 the other channels get 255 * 0.5 =
    // 127.5, which comes out as 128.
    const HsvCase cases[] = {
        {0.0, 1.0, 1.0, Color(255, 0, 0)},
        {1.0 / 3.0, 1.0, 1.0, Color(0, 255, 0)},
        {2.0 / 3.0, 1.0, 1.0, Color(0, 0, 255)},
        {0.0, 0.0, 1.0, Color(255, 255, 255)},
        {0.5, 1.0, 0.0, Color(0, 0, 0)},
        {0.0, 1.5, 1.0, Color(255, 0, 0)}, // saturation above 1 clamps
        {0.0, 0.5, 1.0, Color(255, 128, 128)},
        {1.0, 1.0, 1.0, Color(255, 0, 0)}, // hue 1 wraps to red
    };
    for (const HsvCase& c : cases)
        EXPECT_EQ(Color::fromHSV(c.h, c.s, c.v), c.expected) << c.h << " " << c.s << " " << c.v;
    EXPECT_EQ(Color::fromCMY(0, 0, 0), colors::white);
    EXPECT_EQ(Color::fromCMY(1, 1, 1), colors::black);
    // Each channel is 255 less its component: 255 - 9 = 246 and 255 - 15 = 240.
    EXPECT_EQ(Color::fromCMY(9 / 255.0, 15 / 255.0, 0), Color(246, 240, 255));
    // The constructor clamps each channel to 0 to 255.
    EXPECT_EQ(Color(300, -5, 128), Color(255, 0, 128));
}

}
