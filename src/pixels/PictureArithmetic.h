#pragma once
#include "pixels/Picture.h"

#include <cstdint>

// The per-pixel picture arithmetic every rendered light rests on. Both functions
// return a new 32-bit picture owned by the caller (null only when memory fails)
// and leave their arguments alone.
namespace ColorLibrary {

// The per-channel product of a and b, (b * a) >> 8, in a picture of b's size.
// The last column and the last two rows (the last row when the height is odd)
// stay black: the product runs over pairs of rows and stops short of the edge.
// Pixels of b that a does not cover count as black.
PicturePtr colorize(const Picture& a, const Picture& b);

// Every channel c becomes 255 - c.
PicturePtr negative(const Picture& p);

// One pixel of the product: each channel (a * b) >> 8 (255 x 255 gives 254).
// A black pixel on either side gives black without a test, so loops need no branch.
inline uint32_t colorizePixel(uint32_t a, uint32_t b)
{
    const uint32_t r = (((a >> 16) & 0xFFu) * ((b >> 16) & 0xFFu)) >> 8;
    const uint32_t g = (((a >> 8) & 0xFFu) * ((b >> 8) & 0xFFu)) >> 8;
    const uint32_t bl = ((a & 0xFFu) * (b & 0xFFu)) >> 8;
    return 0xFF000000u | (r << 16) | (g << 8) | bl;
}

// One row of the product: out[x] = colorizePixel(a[x], b[x]) for x < n.
void colorizeRow(const uint32_t* a, const uint32_t* b, uint32_t* out, int n);
// One row of the negative.
void negativeRow(const uint32_t* in, uint32_t* out, int n);

// How many rows, from the top, colorize visits in a picture `height` rows high:
// it takes rows two at a time while the first of the pair lies above height - 2.
inline int colorizedRows(int height)
{
    return height > 2 ? ((height - 1) / 2) * 2 : 0;
}

// How many columns, from the left, colorize visits: all but the last.
inline int colorizedColumns(int width)
{
    return width > 1 ? width - 1 : 0;
}

} // namespace ColorLibrary
