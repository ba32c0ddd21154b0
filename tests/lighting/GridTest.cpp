/*
 * Tests Grid, which turns the rig's 70 light positions into points on a canvas of a given width
 * and into feet, and draws the rig outline. initGrid(width) must run first: it fills a shared
 * Geometry of pixel values that positionOf, setupLightControl, controlPlace, gridLines and
 * drawTheGrid all read. The fixture reinitialises at 800 before each test because a test run at
 * another width leaves that state behind.
 */
#include "lighting/Grid.h"
#include "lighting/Globals.h"
#include "lighting/LightControl.h"
#include "pixels/Graphics.h"

#include <gtest/gtest.h>

namespace {

// One position: canvas point, then feet across (negative left of the 400 centre line), depth and
// height.
struct Expected {
    int index, x, y, xloc, yloc, zloc;
};

// Every position's point on an 800-pixel grid canvas and its place in feet.
const Expected kPositions[] = {
    {1, 98, 64, -12, 0, 17},   {2, 400, 64, 0, 0, 17},    {3, 702, 64, 12, 0, 17},   {4, 702, 255, 12, 0, 6},
    {5, 702, 360, 12, 0, 1},   {6, 98, 360, -12, 0, 1},   {7, 98, 255, -12, 0, 6},   {8, 153, 89, -12, 8, 17},
    {9, 400, 89, 0, 8, 17},    {10, 647, 89, 12, 8, 17},  {11, 647, 248, 12, 8, 6},  {12, 647, 337, 12, 8, 1},
    {13, 153, 337, -12, 8, 1}, {14, 153, 248, -12, 8, 6}, {15, 200, 110, -12, 16, 17}, {16, 400, 110, 0, 16, 17},
    {17, 600, 110, 12, 16, 17}, {18, 600, 241, 12, 16, 6}, {19, 600, 314, 12, 16, 1}, {20, 200, 314, -12, 16, 1},
    {21, 200, 241, -12, 16, 6}, {22, 249, 64, -6, 0, 17},  {23, 551, 64, 6, 0, 17},   {24, 277, 89, -6, 8, 17},
    {25, 523, 89, 6, 8, 17},   {26, 300, 110, -6, 16, 17}, {27, 500, 110, 6, 16, 17}, {28, 43, 14, -12, -8, 17},
    {29, 222, 14, -6, -8, 17}, {30, 400, 14, 0, -8, 17},  {31, 578, 14, 6, -8, 17},  {32, 757, 14, 12, -8, 17},
    {33, 175, 64, -9, 0, 17},  {34, 625, 64, 9, 0, 17},   {35, 217, 89, -9, 8, 17},  {36, 583, 89, 9, 8, 17},
    {37, 250, 110, -9, 16, 17}, {38, 550, 110, 9, 16, 17}, {39, 98, 157, -12, 0, 12}, {40, 702, 157, 12, 0, 12},
    {41, 153, 166, -12, 8, 12}, {42, 647, 166, 12, 8, 12}, {43, 200, 173, -12, 16, 12}, {44, 600, 173, 12, 16, 12},
    {45, 133, 14, -9, -8, 17}, {46, 667, 14, 9, -8, 17},  {47, 249, 370, -6, 0, 0},   {48, 400, 370, 0, 0, 0},
    {49, 551, 370, 6, 0, 0},   {50, 325, 64, -3, 0, 17},  {51, 475, 64, 3, 0, 17},   {52, 339, 89, -3, 8, 17},
    {53, 461, 89, 3, 8, 17},   {54, 350, 110, -3, 16, 17}, {55, 450, 110, 3, 16, 17}, {56, 311, 14, -3, -8, 17},
    {57, 489, 14, 3, -8, 17},  {58, 98, 93, -12, 0, 15},  {59, 702, 93, 12, 0, 15},  {60, 153, 112, -12, 8, 15},
    {61, 647, 112, 12, 8, 15}, {62, 200, 129, -12, 16, 15}, {63, 600, 129, 12, 16, 15}, {64, 757, 59, 12, -8, 15},
    {65, 757, 139, 12, -8, 12}, {66, 43, 59, -12, -8, 15}, {67, 43, 139, -12, -8, 12}, {68, 578, 39, 6, -8, 10},
    {69, 400, 39, 0, -8, 10},  {70, 221, 39, -6, -8, 10},
};

// Resets the shared geometry to an 800-pixel canvas so every fixture test sees the same values.
class GridAt800 : public ::testing::Test {
protected:
    void SetUp() override { Grid::initGrid(800); }
};

TEST_F(GridAt800, GeometryValues)
{
    const Grid::Geometry& g = Grid::geometry();
    // The order must match expected entry for entry; the failure message gives the entry's place
    // in the list.
    const int actual[] = {g.cl, g.qr1, g.qr2, g.qr3, g.hi1, g.hi2, g.hi3, g.r1, g.r2, g.r3, g.ql1, g.ql2, g.ql3,
                          g.lo1, g.lo2, g.lo3, g.l1, g.l2, g.l3, g.oqr1, g.oqr2, g.oqr3, g.mid1, g.mid2, g.mid3,
                          g.fohr, g.fohl, g.oql1, g.oql2, g.oql3, g.lmid1, g.lmid2, g.lmid3, g.balcr, g.balcl,
                          g.iqr1, g.iqr2, g.iqr3, g.his1, g.his2, g.his3, g.fohy, g.balcy, g.iql1, g.iql2, g.iql3,
                          g.boxhi, g.boxlo, g.footy};
    const int expected[] = {400, 249, 277, 300, 64, 89, 110, 98, 153, 200, 551, 523, 500,
                            360, 337, 314, 702, 647, 600, 175, 217, 250, 157, 166, 173,
                            43, 757, 625, 583, 550, 255, 248, 241, 221, 578,
                            325, 339, 350, 93, 112, 129, 14, 39, 475, 461, 450,
                            59, 139, 370};
    ASSERT_EQ(std::size(actual), std::size(expected));
    for (size_t i = 0; i < std::size(actual); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "value " << i;
    // 757 minus 400, the distance from the centre line to the outer pipe ends (400 minus 43 gives
    // the same).
    EXPECT_EQ(g.houseHalfWidth(), 357);
}

TEST_F(GridAt800, EveryPositionAndItsFeet)
{
    // Guards that the table covers every light, so the loop checks all of them.
    ASSERT_EQ(std::size(kPositions), size_t(Grid::lightCount));
    for (const Expected& e : kPositions) {
        QPoint p;
        ASSERT_TRUE(Grid::positionOf(e.index, p)) << e.index;
        EXPECT_EQ(p, QPoint(e.x, e.y)) << "light " << e.index;
        const Grid::Feet f = Grid::feetOf(e.index);
        EXPECT_EQ(f.xloc, e.xloc) << "light " << e.index;
        EXPECT_EQ(f.yloc, e.yloc) << "light " << e.index;
        EXPECT_EQ(f.zloc, e.zloc) << "light " << e.index;
        // A control's lamp symbol is centred on its position.
        LightControl light(e.index);
        // With arguments 10 and 20, every light's control lands 3 right and 12 below its position.
        Grid::setupLightControl(light, 10, 20);
        EXPECT_EQ(QPoint(light.left(), light.top()), QPoint(e.x + 3, e.y + 12)) << e.index;
        EXPECT_EQ(light.xloc, e.xloc);
        EXPECT_EQ(light.yloc, e.yloc);
        EXPECT_EQ(light.zloc, e.zloc);
    }
}

TEST_F(GridAt800, TemplateAndUnknownIndices)
{
    // Position 2 is 400, 64; the control goes 7 left and 8 up, at 393, 56.
    EXPECT_EQ(Grid::controlPlace(2, 0, 0, QPoint()), QPoint(393, 56));
    EXPECT_EQ(Grid::controlPlace(0, 5, 6, QPoint(1, 1)), QPoint(5 - 1007, 6 - 1008));
    // Unknown index 71 falls back to the passed point moved 2 up and 2 left.
    EXPECT_EQ(Grid::controlPlace(71, 5, 6, QPoint(100, 200)), QPoint(98, 198));
    for (int index : {0, 71, -1, 1000}) {
        const Grid::Feet f = Grid::feetOf(index);
        // The OR is zero only when all three feet values are zero.
        EXPECT_EQ(f.xloc | f.yloc | f.zloc, 0) << index;
    }
    QPoint p;
    EXPECT_FALSE(Grid::positionOf(71, p));
    EXPECT_FALSE(Grid::positionOf(-1, p));
}

TEST_F(GridAt800, MirrorPartnersStandMirrored)
{
    // For every light and its mirror, the row, depth and height are equal and feet across are
    // negated.
    const int cl = Grid::geometry().cl;
    for (int i = 1; i <= Grid::lightCount; ++i) {
        const int m = Globals::mirrorLight(i);
        QPoint p, q;
        ASSERT_TRUE(Grid::positionOf(i, p));
        ASSERT_TRUE(Grid::positionOf(m, q));
        EXPECT_EQ(q.y(), p.y()) << i;
        // Halving odd distances may leave one pixel between partners (the balcony rail).
        EXPECT_LE(std::abs((q.x() - cl) - (cl - p.x())), 1) << i << " and " << m;
        EXPECT_EQ(Grid::feetOf(m).xloc, -Grid::feetOf(i).xloc) << i;
        EXPECT_EQ(Grid::feetOf(m).yloc, Grid::feetOf(i).yloc) << i;
        EXPECT_EQ(Grid::feetOf(m).zloc, Grid::feetOf(i).zloc) << i;
    }
}

TEST_F(GridAt800, OutlineLines)
{
    using L = Grid::Line;
    auto l = [](int x1, int y1, int x2, int y2) { return L{{x1, y1}, {x2, y2}}; };
    // The order is fixed: fan lines from the proscenium to the back wall, three portal outlines,
    // boom cross-lines, the centre line, then the house pipe.
    std::vector<L> expected = {
        l(98, 64, 200, 110), l(702, 64, 600, 110), l(249, 64, 300, 110), l(551, 64, 500, 110),
        l(175, 64, 250, 110), l(625, 64, 550, 110), l(325, 64, 350, 110), l(475, 64, 450, 110),
        l(98, 360, 98, 64), l(98, 64, 702, 64), l(702, 64, 702, 360),
        l(153, 337, 153, 89), l(153, 89, 647, 89), l(647, 89, 647, 337),
        l(200, 314, 200, 110), l(200, 110, 600, 110), l(600, 110, 600, 314),
        l(98, 360, 200, 314), l(702, 360, 600, 314), l(98, 93, 200, 129), l(702, 93, 600, 129),
        l(98, 157, 200, 173), l(702, 157, 600, 173), l(98, 255, 200, 241), l(702, 255, 600, 241),
        l(400, 64, 400, 110), l(40, 14, 760, 14)};
    // Seven 6-pixel ticks across the house pipe at y 14, one under each house light.
    for (int x : {667, 578, 489, 400, 311, 222, 133})
        expected.push_back(l(x, 11, x, 17));
    // Side-pipe ends and ticks, the footlight rail and its ticks, then the balcony rail and its
    // ticks.
    for (const L& e : {l(43, 11, 43, 139), l(757, 11, 757, 139), l(40, 59, 46, 59), l(40, 139, 46, 139),
                       l(754, 59, 760, 59), l(754, 139, 760, 139), l(245, 370, 555, 370), l(249, 370, 249, 374),
                       l(400, 370, 400, 374), l(551, 370, 551, 374), l(217, 39, 582, 39), l(221, 36, 221, 42),
                       l(400, 36, 400, 42), l(578, 36, 578, 42)})
        expected.push_back(e);
    ASSERT_EQ(expected.size(), 48u);
    const std::vector<L> actual = Grid::gridLines();
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

TEST_F(GridAt800, TicksFallOnTheirLights)
{
    // The house, footlight and balcony ticks mark the lights hung there.
    QPoint p;
    // A light counts as marked if it lies on a vertical tick at most 6 pixels long or at the
    // centre of a 6-wide horizontal tick.
    for (int index : {29, 31, 45, 46, 56, 57, 30, 47, 48, 49, 68, 69, 70, 64, 65, 66, 67}) {
        ASSERT_TRUE(Grid::positionOf(index, p));
        bool onTick = false;
        for (const Grid::Line& line : Grid::gridLines()) {
            const bool vertical = line.from.x() == line.to.x();
            const bool horizontal = line.from.y() == line.to.y();
            if (vertical && line.from.x() == p.x() && std::min(line.from.y(), line.to.y()) <= p.y()
                && std::max(line.from.y(), line.to.y()) >= p.y() && std::abs(line.to.y() - line.from.y()) <= 6)
                onTick = true;
            if (horizontal && line.from.y() == p.y() && std::abs(line.to.x() - line.from.x()) == 6
                && (line.from.x() + line.to.x()) / 2 == p.x())
                onTick = true;
        }
        EXPECT_TRUE(onTick) << "light " << index;
    }
}

TEST_F(GridAt800, DrawsTheRigWithATwoPixelPen)
{
    auto picture = Picture::create(800, 400, colors::white);
    {
        // drawTheGrid draws with a 2-pixel pen but leaves the pen at 1 by 1 and the colour as
        // passed.
        Graphics g(*picture);
        Grid::drawTheGrid(g, Color(96, 96, 96));
        EXPECT_EQ(g.penWidth, 1);
        EXPECT_EQ(g.penHeight, 1);
        EXPECT_EQ(g.foreColor, Color(96, 96, 96));
    }
    // The front-of-house pipe, 2 pixels thick below its line.
    EXPECT_EQ(picture->pixel(40, 14), Color(96, 96, 96));
    // The pen reaches one pixel right of and below the line's end at 760, 14, and no further.
    EXPECT_EQ(picture->pixel(761, 15), Color(96, 96, 96));
    EXPECT_EQ(picture->pixel(762, 14), colors::white);
    EXPECT_EQ(picture->pixel(500, 16), colors::white);
    // Portal 1's stage-left boom runs down to its base.
    EXPECT_EQ(picture->pixel(703, 360), Color(96, 96, 96));
    // Empty stage floor.
    EXPECT_EQ(picture->pixel(400, 300), colors::white);
}

TEST(Grid, OddWidthAndCentredCanvases)
{
    // 801 halves down to a centre line of 400.
    Grid::initGrid(801);
    EXPECT_EQ(Grid::geometry().cl, 400);
    Grid::initGrid(800);
    // Width 300 on 800 gives x = (800 - 300) / 2 = 250; width 75 gives 362, with the half pixel
    // dropped.
    EXPECT_EQ(Grid::centerCanStage(300, 200), QPoint(250, 171));
    EXPECT_EQ(Grid::centerCanStage(200, 150), QPoint(300, 221));
    EXPECT_EQ(Grid::centerCanStage(75, 100).x(), 362);
}

}
