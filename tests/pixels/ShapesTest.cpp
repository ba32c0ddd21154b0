#include "pixels/Graphics.h"
#include "pixels/Picture.h"
#include "pixels/Shapes.h"

#include <gtest/gtest.h>

namespace {

TEST(Shapes, APieStartsAtTheAngleAndGrowsClockwise)
{
    // A lamp level of 50 on a 16 x 16 symbol: the right half of a disc centred at (8, 8).
    auto pic = Picture::create(16, 16, colors::black);
    ArcShape pie;
    pie.width = 10;
    pie.height = 10;
    pie.x = 8;
    pie.y = 8;
    pie.startAngle = 4.7124;
    pie.arcAngle = 50 / 50.0 * 3.1416;
    pie.fillColor = Color(255, 0, 0);
    pie.border = 0;
    {
        Graphics g(*pic);
        pie.drawInto(g, 0, 0);
    }
    EXPECT_EQ(pic->pixel(11, 8), Color(255, 0, 0));
    EXPECT_EQ(pic->pixel(9, 5), Color(255, 0, 0));
    EXPECT_EQ(pic->pixel(5, 8), colors::black);
    EXPECT_EQ(pic->pixel(6, 10), colors::black);
    EXPECT_EQ(pic->pixel(15, 8), colors::black); // outside the disc

    // A quarter from the top: only the upper right.
    auto quarter = Picture::create(16, 16, colors::black);
    pie.arcAngle = 3.1416 / 2;
    {
        Graphics g(*quarter);
        pie.drawInto(g, 0, 0);
    }
    EXPECT_EQ(quarter->pixel(10, 5), Color(255, 0, 0));
    EXPECT_EQ(quarter->pixel(10, 11), colors::black);
}

TEST(Shapes, FillPercentBlendsAndGroupsOffsetTheirShapes)
{
    auto pic = Picture::create(40, 40, colors::white);
    auto panel = std::make_shared<RectShape>();
    panel->width = 10;
    panel->height = 10;
    panel->fillColor = Color(0, 0, 0);
    panel->fill = 50;
    panel->border = 0;
    Group2D group;
    group.x = 10;
    group.y = 10;
    group.append(panel);
    EXPECT_EQ(group.count(), 1);
    {
        Graphics g(*pic);
        group.drawInto(g, 5, 5); // the panel's centre lands at (15, 15)
    }
    const Color half = pic->pixel(15, 15);
    EXPECT_NEAR(half.red, 128, 2);
    EXPECT_EQ(half.red, half.blue);
    EXPECT_EQ(pic->pixel(9, 9), colors::white);
    EXPECT_EQ(pic->pixel(19, 19), half);
    EXPECT_EQ(pic->pixel(21, 21), colors::white);

    // The default border frames the shape in black.
    auto framed = Picture::create(20, 20, colors::white);
    RectShape r;
    r.x = 10;
    r.y = 10;
    r.width = 10;
    r.height = 10;
    r.fill = 0;
    {
        Graphics g(*framed);
        r.drawInto(g, 0, 0);
    }
    EXPECT_EQ(framed->pixel(5, 10), colors::black);
    EXPECT_EQ(framed->pixel(10, 10), colors::white);
}

} // namespace
