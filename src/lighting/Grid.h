#pragma once
#include "pixels/Color.h"

#include <QPoint>
#include <array>
#include <vector>

class Graphics;
class LightControl;

// The rig: the screen geometry of the 70 light positions on the studio's grid
// canvas, computed once at start-up from the canvas width, and each position's
// place in the theatre in whole feet.
namespace Grid {

// Integer geometry of the drawing; see initGrid for how each value is derived.
struct Geometry {
    int cl = 0, boomSpace = 0, pipeSpace = 0, baseSpace = 0, boomOffset = 0;
    int r3 = 0, r2 = 0, r1 = 0, l3 = 0, l2 = 0, l1 = 0;
    int ql1 = 0, ql2 = 0, ql3 = 0, qr1 = 0, qr2 = 0, qr3 = 0;
    int oql1 = 0, oql2 = 0, oql3 = 0, oqr1 = 0, oqr2 = 0, oqr3 = 0;
    int iql1 = 0, iql2 = 0, iql3 = 0, iqr1 = 0, iqr2 = 0, iqr3 = 0;
    int hi3 = 0, hi2 = 0, hi1 = 0, lo1 = 0, lo2 = 0, lo3 = 0;
    int mid1 = 0, mid2 = 0, mid3 = 0, lmid1 = 0, lmid2 = 0, lmid3 = 0;
    int his1 = 0, his2 = 0, his3 = 0;
    int balcy = 0, fohy = 0, fohr = 0, fohl = 0, boxhi = 0, boxlo = 0, balcr = 0, balcl = 0, footy = 0;

    // Distance from the centre line to either end of the front-of-house pipe.
    int houseHalfWidth() const { return (cl - r1) + boomSpace; }
};

// A light's place in the theatre in feet: lateral (negative toward stage right),
// depth (-8 in the house, 0/8/16 for portals 1-3; the model stands at 8) and height.
struct Feet {
    int xloc = 0;
    int yloc = 0;
    int zloc = 0;
};

struct Line {
    QPoint from;
    QPoint to;
    friend bool operator==(const Line& a, const Line& b) { return a.from == b.from && a.to == b.to; }
};

inline constexpr int lightCount = 70;

// The geometry for a grid canvas of width w (pure; initGrid keeps one for the run).
Geometry compute(int w);
// Computes the module's geometry once; the application calls it with 800 at start-up.
void initGrid(int w);
const Geometry& geometry();

// The place in feet of light position `index` (1 to 70); all zero for any other index.
Feet feetOf(int index);
// The point on the grid canvas of light position `index` (1 to 70) under the module's
// geometry; (-1000, -1000) for the template index 0. False for any other index.
bool positionOf(int index, QPoint& point);
// Where a light control of `index` goes: its lamp symbol centred on its position,
// with the grid canvas at (a, b) in the window. An index above 70 has no position of
// its own, so it only moves by (a - 7, b - 8) from `current`.
QPoint controlPlace(int index, int a, int b, QPoint current);

// Places light control ctl (by its control index) on its position, with the grid
// canvas at (a, b) in the window, and gives it its place in feet.
void setupLightControl(LightControl& ctl, int a, int b);

// The 48 lines of the rig's outline, in drawing order.
std::vector<Line> gridLines();
// Draws the rig in `colour` with a 2 x 2 pen, leaving the pen at 1 x 1.
void drawTheGrid(Graphics& g, Color colour);

// Top-left of a canvas of w x h centred on the centre line, standing on the footlight line.
QPoint centerCanStage(int w, int h);

}
