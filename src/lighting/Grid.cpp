/*
 * Lays out the lighting rig on screen for a window of a given width. compute derives every pipe,
 * boom and front-of-house coordinate from that width and fixed pixel spacings, and initGrid stores
 * the result in one shared Geometry. positionOf, controlPlace, gridLines, drawTheGrid and
 * centerCanStage all read that stored copy and see a default Geometry until initGrid runs. A
 * separate fixed table gives each of the 70 positions three Feet values, and positions that
 * mirrorLight pairs carry opposite first values.
 */
#include "lighting/Grid.h"

#include "pixels/Graphics.h"

namespace Grid {
namespace {

// A function-local static, so every reader shares one Geometry, and the reference geometry() hands
// out sees each later initGrid.
Geometry& current()
{
    static Geometry g;
    return g;
}

// Feet of positions 1 to 70 (index 0 unused).
constexpr std::array<Feet, lightCount + 1> kFeet{{
    {0, 0, 0},
    {-12, 0, 17}, {0, 0, 17}, {12, 0, 17}, {12, 0, 6}, {12, 0, 1}, {-12, 0, 1}, {-12, 0, 6},
    {-12, 8, 17}, {0, 8, 17}, {12, 8, 17}, {12, 8, 6}, {12, 8, 1}, {-12, 8, 1}, {-12, 8, 6},
    {-12, 16, 17}, {0, 16, 17}, {12, 16, 17}, {12, 16, 6}, {12, 16, 1}, {-12, 16, 1}, {-12, 16, 6},
    {-6, 0, 17}, {6, 0, 17}, {-6, 8, 17}, {6, 8, 17}, {-6, 16, 17}, {6, 16, 17},
    {-12, -8, 17}, {-6, -8, 17}, {0, -8, 17}, {6, -8, 17}, {12, -8, 17},
    {-9, 0, 17}, {9, 0, 17}, {-9, 8, 17}, {9, 8, 17}, {-9, 16, 17}, {9, 16, 17},
    {-12, 0, 12}, {12, 0, 12}, {-12, 8, 12}, {12, 8, 12}, {-12, 16, 12}, {12, 16, 12},
    {-9, -8, 17}, {9, -8, 17},
    {-6, 0, 0}, {0, 0, 0}, {6, 0, 0},
    {-3, 0, 17}, {3, 0, 17}, {-3, 8, 17}, {3, 8, 17}, {-3, 16, 17}, {3, 16, 17},
    {-3, -8, 17}, {3, -8, 17},
    {-12, 0, 15}, {12, 0, 15}, {-12, 8, 15}, {12, 8, 15}, {-12, 16, 15}, {12, 16, 15},
    {12, -8, 15}, {12, -8, 12}, {-12, -8, 15}, {-12, -8, 12},
    {6, -8, 10}, {0, -8, 10}, {-6, -8, 10},
}};

// Maps a light position to its pixel on the drawn rig. r-columns lie left of the centre line cl
// and l-columns right of it, so pairs such as 1 and 3 share a row. Index 0 and any other number
// fall to (-1000, -1000), off any window.
QPoint screenPoint(const Geometry& g, int index)
{
    const int d = g.houseHalfWidth();
    switch (index) {
    case 1: return {g.r1, g.hi1};
    case 2: return {g.cl, g.hi1};
    case 3: return {g.l1, g.hi1};
    case 4: return {g.l1, g.lmid1};
    case 5: return {g.l1, g.lo1};
    case 6: return {g.r1, g.lo1};
    case 7: return {g.r1, g.lmid1};
    case 8: return {g.r2, g.hi2};
    case 9: return {g.cl, g.hi2};
    case 10: return {g.l2, g.hi2};
    case 11: return {g.l2, g.lmid2};
    case 12: return {g.l2, g.lo2};
    case 13: return {g.r2, g.lo2};
    case 14: return {g.r2, g.lmid2};
    case 15: return {g.r3, g.hi3};
    case 16: return {g.cl, g.hi3};
    case 17: return {g.l3, g.hi3};
    case 18: return {g.l3, g.lmid3};
    case 19: return {g.l3, g.lo3};
    case 20: return {g.r3, g.lo3};
    case 21: return {g.r3, g.lmid3};
    case 22: return {g.qr1, g.hi1};
    case 23: return {g.ql1, g.hi1};
    case 24: return {g.qr2, g.hi2};
    case 25: return {g.ql2, g.hi2};
    case 26: return {g.qr3, g.hi3};
    case 27: return {g.ql3, g.hi3};
    case 28: return {g.r1 - g.boomSpace, g.fohy};
    case 29: return {g.cl - d / 2, g.fohy};
    case 30: return {g.cl, g.fohy};
    case 31: return {g.cl + d / 2, g.fohy};
    case 32: return {g.l1 + g.boomSpace, g.fohy};
    case 33: return {g.oqr1, g.hi1};
    case 34: return {g.oql1, g.hi1};
    case 35: return {g.oqr2, g.hi2};
    case 36: return {g.oql2, g.hi2};
    case 37: return {g.oqr3, g.hi3};
    case 38: return {g.oql3, g.hi3};
    case 39: return {g.r1, g.mid1};
    case 40: return {g.l1, g.mid1};
    case 41: return {g.r2, g.mid2};
    case 42: return {g.l2, g.mid2};
    case 43: return {g.r3, g.mid3};
    case 44: return {g.l3, g.mid3};
    case 45: return {g.cl - (d / 4) * 3, g.fohy};
    case 46: return {g.cl + (d / 4) * 3, g.fohy};
    case 47: return {(g.r1 + g.cl) / 2, g.footy};
    case 48: return {g.cl, g.footy};
    case 49: return {(g.l1 + g.cl) / 2, g.footy};
    case 50: return {g.iqr1, g.hi1};
    case 51: return {g.iql1, g.hi1};
    case 52: return {g.iqr2, g.hi2};
    case 53: return {g.iql2, g.hi2};
    case 54: return {g.iqr3, g.hi3};
    case 55: return {g.iql3, g.hi3};
    case 56: return {g.cl - d / 4, g.fohy};
    case 57: return {g.cl + d / 4, g.fohy};
    case 58: return {g.r1, g.his1};
    case 59: return {g.l1, g.his1};
    case 60: return {g.r2, g.his2};
    case 61: return {g.l2, g.his2};
    case 62: return {g.r3, g.his3};
    case 63: return {g.l3, g.his3};
    case 64: return {g.fohl, g.boxhi};
    case 65: return {g.fohl, g.boxlo};
    case 66: return {g.fohr, g.boxhi};
    case 67: return {g.fohr, g.boxlo};
    case 68: return {g.balcl, g.balcy};
    case 69: return {g.cl, g.balcy};
    case 70: return {g.balcr, g.balcy};
    default: return {-1000, -1000};
    }
}

} // namespace

Geometry compute(int w)
{
    Geometry g;
    // Converting through double and then truncating rounds odd widths down: 801 gives 400.
    g.cl = int(w / 2.0);
    g.boomSpace = 55;
    g.pipeSpace = 25;
    g.baseSpace = 23;
    g.boomOffset = 200;

    // With w 800 the columns come out as r3 200, r2 153, r1 98 and l3 600, l2 647, l1 702, each
    // pair equally far from cl.
    g.r3 = g.cl - g.boomOffset;
    g.r2 = g.r3 - g.boomSpace + 8;
    g.r1 = g.r2 - g.boomSpace;
    g.l3 = g.cl + g.boomOffset;
    g.l2 = g.l3 + g.boomSpace - 8;
    g.l1 = g.l2 + g.boomSpace;

    // Integer division truncates toward zero, so a left column and its right mirror get offsets of
    // equal size. With cl 400, half(98) is 249 and half(702) is 551; outer(98) is 175 and
    // inner(98) is 325.
    auto half = [&](int x) { return g.cl + (x - g.cl) / 2; };
    auto outer = [&](int x) { return g.cl + ((x - g.cl) / 4) * 3; };
    auto inner = [&](int x) { return g.cl + (x - g.cl) / 4; };
    g.ql1 = half(g.l1), g.ql2 = half(g.l2), g.ql3 = half(g.l3);
    g.qr1 = half(g.r1), g.qr2 = half(g.r2), g.qr3 = half(g.r3);
    g.oql1 = outer(g.l1), g.oql2 = outer(g.l2), g.oql3 = outer(g.l3);
    g.oqr1 = outer(g.r1), g.oqr2 = outer(g.r2), g.oqr3 = outer(g.r3);
    g.iql1 = inner(g.l1), g.iql2 = inner(g.l2), g.iql3 = inner(g.l3);
    g.iqr1 = inner(g.r1), g.iqr2 = inner(g.r2), g.iqr3 = inner(g.r3);

    g.hi3 = 110;
    g.hi2 = g.hi3 - g.pipeSpace + 4;
    g.hi1 = g.hi2 - g.pipeSpace;
    g.lo1 = 360;
    g.lo2 = g.lo1 - g.baseSpace;
    g.lo3 = g.lo2 - g.baseSpace;

    // These place points along each boom between its pipe and its base. For portal 1 (hi1 64, lo1
    // 360, span 296) mid is 157, lmid 255 and his 93, each 5 pixels above the plain fraction.
    auto mid = [](int lo, int hi) { return (lo - hi) / 3 + hi - 5; };
    auto lmid = [](int lo, int hi) { return ((lo - hi) / 3) * 2 + hi - 5; };
    auto his = [](int lo, int hi) { return ((lo - hi) / 17) * 2 + hi - 5; };
    g.mid1 = mid(g.lo1, g.hi1), g.mid2 = mid(g.lo2, g.hi2), g.mid3 = mid(g.lo3, g.hi3);
    g.lmid1 = lmid(g.lo1, g.hi1), g.lmid2 = lmid(g.lo2, g.hi2), g.lmid3 = lmid(g.lo3, g.hi3);
    g.his1 = his(g.lo1, g.hi1), g.his2 = his(g.lo2, g.hi2), g.his3 = his(g.lo3, g.hi3);

    // The balcony and front-of-house rows sit above portal 1's pipe at pipe spacing. With w 800
    // this gives balcy 39 and fohy 14, with box booms at x 43 and 757 running from y 59 to 139.
    g.balcy = g.hi1 - g.pipeSpace;
    g.fohy = g.balcy - g.pipeSpace;
    g.fohr = g.r1 - g.boomSpace;
    g.fohl = g.l1 + g.boomSpace;
    g.boxhi = g.fohy + 45;
    g.boxlo = g.boxhi + 80;
    g.balcr = (g.cl + g.fohr) / 2;
    g.balcl = (g.cl + g.fohl) / 2;

    g.footy = g.lo1 + 10;
    return g;
}

void initGrid(int w)
{
    current() = compute(w);
}

const Geometry& geometry()
{
    return current();
}

Feet feetOf(int index)
{
    // Numbers outside 1 to 70, including 0, give a default Feet rather than reading past the
    // table.
    return (index >= 1 && index <= lightCount) ? kFeet[size_t(index)] : Feet{};
}

bool positionOf(int index, QPoint& point)
{
    // Index 0 passes this test and yields the off-window point. Numbers outside 0 to 70 return
    // false and leave point as it was.
    if (index < 0 || index > lightCount)
        return false;
    point = screenPoint(current(), index);
    return true;
}

QPoint controlPlace(int index, int a, int b, QPoint current)
{
    // Seeded with the caller's point so that an unknown index keeps it. The result is then shifted
    // by (a, b), less 7 and 8 pixels.
    QPoint place = current;
    positionOf(index, place);
    return {place.x() + a - 7, place.y() + b - 8};
}

std::vector<Line> gridLines()
{
    const Geometry& g = current();
    const int d = g.houseHalfWidth();
    std::vector<Line> lines;
    // The reserve matches the lines pushed below exactly: 8 pipe lines, 9 portal lines, 8 boom
    // lines, the centre line, the front-of-house pipe and 7 ticks, 2 box booms and 4 ticks,
    // footlights with 3 ticks, and the balcony rail with 3.
    lines.reserve(48);
    auto line = [&](int x1, int y1, int x2, int y2) { lines.push_back({{x1, y1}, {x2, y2}}); };

    // The pipes' lines running from portal 1 back to portal 3.
    const int pipe1[] = {g.r1, g.l1, g.qr1, g.ql1, g.oqr1, g.oql1, g.iqr1, g.iql1};
    const int pipe3[] = {g.r3, g.l3, g.qr3, g.ql3, g.oqr3, g.oql3, g.iqr3, g.iql3};
    for (int i = 0; i < 8; ++i)
        line(pipe1[i], g.hi1, pipe3[i], g.hi3);

    // Each portal: stage-right boom, pipe, stage-left boom.
    const int rs[] = {g.r1, g.r2, g.r3}, ls[] = {g.l1, g.l2, g.l3};
    const int his[] = {g.hi1, g.hi2, g.hi3}, los[] = {g.lo1, g.lo2, g.lo3};
    for (int k = 0; k < 3; ++k) {
        line(rs[k], los[k], rs[k], his[k]);
        line(rs[k], his[k], ls[k], his[k]);
        line(ls[k], his[k], ls[k], los[k]);
    }

    // The booms' points running from portal 1 back to portal 3.
    line(g.r1, g.lo1, g.r3, g.lo3);
    line(g.l1, g.lo1, g.l3, g.lo3);
    line(g.r1, g.his1, g.r3, g.his3);
    line(g.l1, g.his1, g.l3, g.his3);
    line(g.r1, g.mid1, g.r3, g.mid3);
    line(g.l1, g.mid1, g.l3, g.mid3);
    line(g.r1, g.lmid1, g.r3, g.lmid3);
    line(g.l1, g.lmid1, g.l3, g.lmid3);

    line(g.cl, g.hi1, g.cl, g.hi3);

    // Front-of-house pipe and its ticks.
    line(g.fohr - 3, g.fohy, g.fohl + 3, g.fohy);
    // i from 2 to 8 puts seven ticks at steps of d/4 either side of cl. i 2 lands three steps to
    // the right, i 5 on cl, and i 8 three steps to the left.
    for (int i = 2; i <= 8; ++i) {
        const int x = g.cl - (i - 5) * (d / 4);
        line(x, g.fohy - 3, x, g.fohy + 3);
    }

    // Box booms and their ticks, each from 3 pixels left to 3 pixels right of the boom.
    line(g.fohr, g.fohy - 3, g.fohr, g.boxlo);
    line(g.fohl, g.fohy - 3, g.fohl, g.boxlo);
    line(g.fohr - 3, g.boxhi, g.fohr + 3, g.boxhi);
    line(g.fohr - 3, g.boxlo, g.fohr + 3, g.boxlo);
    line(g.fohl - 3, g.boxhi, g.fohl + 3, g.boxhi);
    line(g.fohl - 3, g.boxlo, g.fohl + 3, g.boxlo);

    // Footlights.
    line(g.qr1 - 4, g.footy, g.ql1 + 4, g.footy);
    for (int x : {g.qr1, g.cl, g.ql1})
        line(x, g.footy, x, g.footy + 4);

    // Balcony rail.
    line(g.balcr - 4, g.balcy, g.balcl + 4, g.balcy);
    for (int x : {g.balcr, g.cl, g.balcl})
        line(x, g.balcy - 3, x, g.balcy + 3);
    return lines;
}

void drawTheGrid(Graphics& g, Color colour)
{
    // The pen is widened to two pixels for the grid and afterwards set back to one, not to
    // whatever it was before the call.
    g.foreColor = colour;
    g.penWidth = 2;
    g.penHeight = 2;
    for (const Line& l : gridLines())
        g.drawLine(l.from.x(), l.from.y(), l.to.x(), l.to.y());
    g.penWidth = 1;
    g.penHeight = 1;
}

QPoint centerCanStage(int w, int h)
{
    const Geometry& g = current();
    // Centres a picture w wide on cl and rests its bottom row on the footlight line. With footy
    // 370 and h 50 the top is 321, so the picture covers rows 321 to 370.
    return {int(g.cl - w / 2.0), g.footy - h + 1};
}

}
