#pragma once

#include "pixels/Color.h"
#include "pixels/Picture.h"

#include <QRect>

#include <vector>

// The arithmetic of the stage's backdrop, apart from any window: how an installed
// picture is fitted, cut and scaled into the 480 x 264 view, how the drop lights'
// colours become a vertical gradient, and how view and gradient make the lit backdrop.
// Products and quotients are taken in double precision, the magnification is held in
// single precision, and every conversion to an integer truncates toward zero.
namespace backdrop {

constexpr int viewWidth = 480;
constexpr int viewHeight = 264;
constexpr float minMag = 0.1f;
constexpr float maxMag = 10.0f;

// m brought within 0.1 to 10.
float limitMag(float m);
// The magnification at which a w x h picture fits the view whole, touching two
// opposite edges: the smaller of 480 / w and 264 / h, each rounded to single first.
float fitMag(int w, int h);
// v truncated toward zero, held within a range whose sums and differences with picture
// sizes never overflow an int: huge pictures and far pans saturate instead.
int saturatedInt(double v);

// The part of the installed picture, around (centreX, centreY), that the view shows
// scaled by mag; it may reach past the picture.
QRect viewSource(int centreX, int centreY, float mag);

// The magnification of the mouse zoom: 2.718 raised to zoomValue / 100, as a single,
// brought within 0.1 to 10.
float zoomMag(double zoomValue);
// A pan step: the centre moves against the pointer, from `last` to `now`, by the
// distance divided by the magnification.
int panCentre(int centre, int last, int now, float mag);

// The colour-cell pattern: 60 x 32 pixels of 3 x 2 cells, hues across, two saturations
// alternating like a chessboard. Null when memory fails.
PicturePtr colorCellPattern();

// A colour whose channels may exceed 255: the sum of a row of drop lights.
struct ChannelSum {
    int red = 0;
    int green = 0;
    int blue = 0;
    ChannelSum& operator+=(Color c)
    {
        red += c.red;
        green += c.green;
        blue += c.blue;
        return *this;
    }
};

// The colour of row y of the gradient from `top` (row 0) to `bottom` (one row below
// the last), channels above 255 clamped.
Color gradientRow(ChannelSum top, ChannelSum bottom, int y, int height);
// The gradient's colour for each of `height` rows (the drop lights' light is one colour
// across each row).
std::vector<uint32_t> gradientRows(ChannelSum top, ChannelSum bottom, int height);
// Fills each row y of `light` with rowLight[y].
void fillRows(Picture& light, const std::vector<uint32_t>& rowLight);

// The lit backdrop, drawn in place into `out`: each channel of the view times that of
// the light, whose row y is the one colour rowLight[y], shifted right by 8; the last
// column and the last rows, which the product does not reach, black. `out` and the
// view have one size; rowLight holds a colour for each row.
void lightView(Picture& out, const std::vector<uint32_t>& rowLight, const Picture& view);

} // namespace backdrop
