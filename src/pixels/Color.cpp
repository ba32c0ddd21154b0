/*
 * Builds colours from HSV and CMY fractions, sending every component through one clamp-and-round
 * step, so NaN or out-of-range input still gives a valid colour.
 */
#include "pixels/Color.h"

#include <algorithm>
#include <cmath>

namespace {
double unit(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }
// Rounds half away from zero: 0.5 gives 127.5, stored as 128.
int channel(double fraction) { return int(std::lround(unit(fraction) * 255.0)); }
}

Color Color::fromHSV(double h, double s, double v)
{
    h = unit(h);
    s = unit(s);
    v = unit(v);
    if (s == 0.0)
        return Color(channel(v), channel(v), channel(v));
    double sector = h * 6.0;
    // A hue of exactly 1 gives sector 6; wrapping it to 0 makes it red, the same as hue 0.
    if (sector >= 6.0)
        sector = 0.0;
    const int i = int(sector);
    const double f = sector - i;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    switch (i) {
    case 0: return Color(channel(v), channel(t), channel(p));
    case 1: return Color(channel(q), channel(v), channel(p));
    case 2: return Color(channel(p), channel(v), channel(t));
    case 3: return Color(channel(p), channel(q), channel(v));
    case 4: return Color(channel(t), channel(p), channel(v));
    default: return Color(channel(v), channel(p), channel(q));
    }
}

Color Color::fromCMY(double c, double m, double y)
{
    // Each channel is inverted after rounding: c = 0.2 rounds to 51, so red is 204.
    return Color(255 - channel(c), 255 - channel(m), 255 - channel(y));
}
