/*
 * Tests Picture, a pixel buffer shared through PicturePtr, together with Graphics drawing onto it
 * and Color's conversions. Pictures are made already filled, shared by pointer or cloned, and
 * drawn into one another either at an offset or scaled between rectangles. Drawing is clipped at
 * both the source and the target edges and weighted by an optional mask picture, whose black is
 * opaque and whose white is transparent. Graphics covers frames, fills, lines drawn with a wide
 * pen, and direct pixel and picture calls made while it is open.
 */
#include "platform/Color.h"
#include "platform/Graphics.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

namespace {

uint32_t rgbAt(const Picture& p, int x, int y) { return p.row(y)[x] & 0x00FFFFFFu; }

TEST(Picture, NewPicturesAreFilledAsAsked)
{
    auto p = Picture::create(7, 5, Color(10, 20, 30));
    ASSERT_TRUE(p);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(p->pixel(x, y), Color(10, 20, 30));
    EXPECT_FALSE(p->hasMask());
    // Zero or negative sizes give a null picture rather than an empty one.
    EXPECT_EQ(Picture::create(0, 5, colors::black), nullptr);
    EXPECT_EQ(Picture::create(5, -1, colors::black), nullptr);
}

TEST(Picture, HoldersOfOnePictureSeeOneDrawing)
{
    PicturePtr first = Picture::create(4, 4, colors::white);
    // Copying the pointer shares the picture, so drawing through either holder is seen by both.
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
}

TEST(Picture, DrawsWithOffsetAndClipping)
{
    auto dst = Picture::create(4, 4, colors::white);
    auto src = Picture::create(3, 3, Color(1, 2, 3));
    // At 2,-1 the 3 by 3 source spans columns 2..4 and rows -1..1. Clipped to the 4 by 4 target,
    // it changes only columns 2..3 of rows 0..1.
    dst->drawPicture(*src, 2, -1);
    EXPECT_EQ(dst->pixel(2, 0), Color(1, 2, 3));
    EXPECT_EQ(dst->pixel(3, 1), Color(1, 2, 3));
    EXPECT_EQ(dst->pixel(1, 0), colors::white);
    EXPECT_EQ(dst->pixel(2, 2), colors::white);
    dst->drawPicture(*src, 10, 10); // entirely outside: nothing happens
    dst->drawPicture(*src, -3, 0);
    EXPECT_EQ(dst->pixel(0, 0), colors::white);
}

TEST(Picture, DrawsThroughItsMask)
{
    auto dst = Picture::create(3, 1, Color(0, 0, 200));
    auto src = Picture::create(3, 1, Color(200, 100, 0));
    // The mask starts at grey 255, which is white, so every pixel is transparent until it is set
    // darker.
    PicturePtr mask = src->createMask(255);
    mask->setPixel(0, 0, Color(0, 0, 0));       // opaque
    mask->setPixel(1, 0, Color(128, 128, 128)); // half
    // pixel 2 stays white: transparent
    dst->drawPicture(*src, 0, 0);
    EXPECT_EQ(dst->pixel(0, 0), Color(200, 100, 0));
    // a = 127: (200*127 + 0*128 + 127)/255 = 100, (100*127+127)/255 = 50, (0*127 + 200*128 + 127)/255 = 100
    EXPECT_EQ(dst->pixel(1, 0), Color(100, 50, 100));
    EXPECT_EQ(dst->pixel(2, 0), Color(0, 0, 200));
    // The colour under the transparent pixel survives in the source.
    EXPECT_EQ(src->pixel(2, 0), Color(200, 100, 0));
}

TEST(Picture, ScalesByNearestNeighbourWithTheMask)
{
    // A 2 x 2 source with four colours, scaled to 4 x 4.
    auto src = Picture::create(2, 2, colors::black);
    src->setPixel(0, 0, Color(10, 0, 0));
    src->setPixel(1, 0, Color(20, 0, 0));
    src->setPixel(0, 1, Color(30, 0, 0));
    src->setPixel(1, 1, Color(40, 0, 0));
    // A grey of 0 makes the mask black, so it is opaque everywhere; only pixel 1,1 is then made
    // transparent.
    PicturePtr mask = src->createMask(0);
    mask->setPixel(1, 1, colors::white);
    auto dst = Picture::create(5, 5, colors::white);
    // Each source pixel covers a 2 by 2 block starting at 1,1: src 0,0 lands on columns 1..2 and
    // src 1,0 on columns 3..4 of the first two rows, and so on. The block for src 1,1 is masked,
    // so it stays white.
    dst->drawPicture(*src, QRect(1, 1, 4, 4), QRect(0, 0, 2, 2));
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
    // Halving maps target pixel 0 to source pixel 0, so the top-left colour is kept.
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

TEST(Graphics, FramesAndFillsCoverExactlyTheirBox)
{
    auto p = Picture::create(20, 20, colors::white);
    {
        Graphics g(*p);
        g.foreColor = colors::black;
        // A 16 by 16 frame covers only the border of columns and rows 0..15; column 16 is outside
        // it and 1,1 is inside it.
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
    // fillRect(2,3,4,5) covers columns 2..5 of rows 3..7, which is 4 x 5 = 20 pixels. The blue
    // line on rows 0..1 overlaps none of them.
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
        // No foreColor is set, so the line draws in the default black.
        g.drawLine(1, 1, 4, 4);
    }
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(p->pixel(i, i), colors::black) << i;
    EXPECT_EQ(p->pixel(0, 0), colors::white);
    EXPECT_EQ(p->pixel(5, 5), colors::white);
}

TEST(Graphics, PixelAndPictureCallsMixWithPainting)
{
    auto p = Picture::create(4, 1, colors::white);
    auto red = Picture::create(1, 1, Color(255, 0, 0));
    {
        Graphics g(*p);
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

struct HsvCase {
    double h, s, v;
    Color expected;
};

TEST(Color, FromHsvAndCmy)
{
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
    // In the 0, 0.5, 1 case the two lower channels are 255 x (1 - 0.5) = 127.5, which rounds to
    // 128.
    for (const HsvCase& c : cases)
        EXPECT_EQ(Color::fromHSV(c.h, c.s, c.v), c.expected) << c.h << " " << c.s << " " << c.v;
    EXPECT_EQ(Color::fromCMY(0, 0, 0), colors::white);
    EXPECT_EQ(Color::fromCMY(1, 1, 1), colors::black);
    // Each channel is 255 x (1 - component): 255 - 9 = 246, 255 - 15 = 240 and 255 - 0 = 255.
    EXPECT_EQ(Color::fromCMY(9 / 255.0, 15 / 255.0, 0), Color(246, 240, 255));
    // Components outside 0..255 are clamped by the constructor.
    EXPECT_EQ(Color(300, -5, 128), Color(255, 0, 128));
}

}
