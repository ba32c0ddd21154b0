#pragma once
// Small strip models made in the studio tests.
#include "lighting/MadeModelPictures.h"
#include "pixels/Picture.h"

// The header of a model whose figure fills the box left, top, width x height.
inline modelpic::Header header(int left, int top, int width, int height)
{
    modelpic::Header h;
    h.left = left;
    h.top = top;
    h.width = width;
    h.height = height;
    return h;
}

// A strip model: the silhouette a black rectangle at the header's box, and `views`
// - 1 light views stored fully lit (negative black).
inline PicturePtr boxModel(const modelpic::Header& h, int views = 3)
{
    PicturePtr p = Picture::create(modelpic::viewW, views * modelpic::viewH, colors::black);
    for (int y = 0; y < modelpic::viewH; ++y)
        for (int x = 0; x < modelpic::viewW; ++x) {
            const bool inside = x >= h.left && x < h.left + h.width && y >= h.top && y < h.top + h.height;
            p->setPixel(x, y, inside ? colors::black : colors::white);
        }
    modelpic::writeHeader(*p, h);
    return p;
}
