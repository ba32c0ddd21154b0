/*
 * Per-pixel arithmetic on 32-bit pictures: each function creates a new result, reads its inputs
 * row by row, and returns null only when the result cannot be created.
 */
#include "lighting/PictureArithmetic.h"

#include <algorithm>

namespace ColorLibrary {

PicturePtr colorize(const Picture& a, const Picture& b)
{
    const int width = b.width();
    const int height = b.height();
    // The result starts black, so any pixel the loop below does not reach stays black.
    PicturePtr result = Picture::create(width, height, colors::black);
    if (!result)
        return nullptr;
    // A picture smaller than b (a caller's mistake) limits the product to what
    // both cover; the rest stays black.
    const int columns = std::min(colorizedColumns(width), a.width());
    const int rows = std::min(colorizedRows(height), a.height());
    // The __restrict rows promise that input and output never overlap, which holds because the
    // result is newly created.
    for (int y = 0; y < rows; ++y) {
        const uint32_t* __restrict aRow = a.row(y);
        const uint32_t* __restrict bRow = b.row(y);
        uint32_t* __restrict out = result->row(y);
        for (int x = 0; x < columns; ++x)
            out[x] = colorizePixel(aRow[x], bRow[x]);
    }
    return result;
}

PicturePtr negative(const Picture& p)
{
    const int width = p.width();
    const int height = p.height();
    PicturePtr result = Picture::create(width, height, colors::black);
    if (!result)
        return nullptr;
    // XOR with 0x00FFFFFF inverts each colour channel, and the OR forces alpha opaque: 0x00102030
    // becomes 0xFFEFDFCF.
    for (int y = 0; y < height; ++y) {
        const uint32_t* __restrict in = p.row(y);
        uint32_t* __restrict out = result->row(y);
        for (int x = 0; x < width; ++x)
            out[x] = (in[x] ^ 0x00FFFFFFu) | 0xFF000000u;
    }
    return result;
}

} // namespace ColorLibrary
