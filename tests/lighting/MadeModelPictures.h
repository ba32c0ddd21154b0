#pragma once
// Small model pictures made in the tests, in both layouts, and the views they
// should give, computed pixel by pixel on their own.
#include "pixels/Picture.h"

#include <gtest/gtest.h>

namespace modelpic {

constexpr int viewW = 300;
constexpr int viewH = 200;

// Sets the red channel of one pixel, keeping green and blue.
inline void setRed(Picture& p, int x, int y, int v)
{
    uint32_t& px = p.row(y)[x];
    px = (px & 0xFF00FFFFu) | (uint32_t(v & 0xFF) << 16);
}

// A 16-bit value, high byte first, in the red channels of (x, y) and (x + 1, y).
inline void put16(Picture& p, int x, int y, int v)
{
    setRed(p, x, y, v >> 8);
    setRed(p, x + 1, y, v & 0xFF);
}

struct Header {
    int left = 0, top = 0, width = 0, height = 0;
    int offset = 0; // added to the source y of every second atlas rectangle
    int flat = 0, fixedSize = 0;
};

inline void writeHeader(Picture& p, const Header& h)
{
    put16(p, 7, 0, h.left);
    put16(p, 9, 0, h.top);
    put16(p, 11, 0, h.width);
    put16(p, 13, 0, h.height);
    put16(p, 19, 0, h.offset);
    setRed(p, 22, 0, h.flat);
    setRed(p, 23, 0, h.fixedSize);
}

// An atlas rectangle as stored: source x, y, width, height, destination x, y.
struct Rect {
    int sx = 0, sy = 0, w = 0, h = 0, dx = 0, dy = 0;
};

inline void writeEntry(Picture& p, int row, const Rect& first, const Rect& second, int reference)
{
    const Rect* rects[] = {&first, &second};
    int column = 2;
    for (const Rect* r : rects) {
        for (int v : {r->sx, r->sy, r->w, r->h, r->dx, r->dy}) {
            put16(p, column, row, v);
            column += 2;
        }
    }
    setRed(p, 26, row, reference);
}

// A pattern in which neighbouring pixels differ in every direction.
inline Color pattern(int x, int y)
{
    return Color(x % 251, y % 241, (3 * x + y) % 239);
}

inline PicturePtr patterned(int w, int h)
{
    PicturePtr p = Picture::create(w, h, colors::black);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->setPixel(x, y, pattern(x, y));
    return p;
}

// The view that copies the given rectangles of `source` (already offset) into a
// white 300 x 200 frame, clipped to both pictures and leaving out the header row,
// then mirrors it if asked.
inline PicturePtr expectedView(const Picture& source, std::initializer_list<Rect> rects, bool mirrored)
{
    PicturePtr v = Picture::create(viewW, viewH, colors::white);
    for (const Rect& r : rects)
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i) {
                const int sx = r.sx + i, sy = r.sy + j, dx = r.dx + i, dy = r.dy + j;
                if (sx < source.width() && sy > 0 && sy < source.height() && dx < viewW && dy < viewH)
                    v->setPixel(dx, dy, source.pixel(sx, sy));
            }
    if (!mirrored)
        return v;
    PicturePtr m = Picture::create(viewW, viewH, colors::white);
    for (int y = 0; y < viewH; ++y)
        for (int x = 0; x < viewW; ++x)
            m->setPixel(viewW - 1 - x, y, v->pixel(x, y));
    return m;
}

inline ::testing::AssertionResult samePixels(const Picture& actual, const Picture& expected)
{
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height() << " vs "
                                             << expected.width() << "x" << expected.height();
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                const Color a = actual.pixel(x, y), e = expected.pixel(x, y);
                return ::testing::AssertionFailure()
                    << "pixel (" << x << ", " << y << ") is " << int(a.red) << "," << int(a.green) << ","
                    << int(a.blue) << " not " << int(e.red) << "," << int(e.green) << "," << int(e.blue);
            }
    return ::testing::AssertionSuccess();
}

// A strip of `views` views (0 the silhouette), `width` pixels wide, with a header.
inline PicturePtr makeStrip(int views, const Header& h, int width = viewW)
{
    PicturePtr p = patterned(width, views * viewH);
    writeHeader(*p, h);
    return p;
}

} // namespace modelpic
