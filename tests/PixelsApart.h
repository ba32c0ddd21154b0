#pragma once
// Comparing an opened picture with the colours it should have, a level or so apart.
#include "pixels/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The most any of red, green and blue of two pixels are apart.
inline int channelsApart(uint32_t a, uint32_t b)
{
    return std::max({std::abs(int(a >> 16 & 255) - int(b >> 16 & 255)), std::abs(int(a >> 8 & 255) - int(b >> 8 & 255)),
                     std::abs(int(a & 255) - int(b & 255))});
}

// How many pixels of the picture are further than `within` from what `want(x, y)` gives,
// the first of them noted.
template <typename Want>
int pixelsOff(const Picture& opened, int within, Want want, testing::Message& first)
{
    int off = 0;
    for (int y = 0; y < opened.height(); ++y)
        for (int x = 0; x < opened.width(); ++x) {
            const uint32_t ours = opened.row(y)[x] & 0xFFFFFFu, theirs = want(x, y) & 0xFFFFFFu;
            if (channelsApart(ours, theirs) > within && off++ == 0)
                first << x << "," << y << ": " << std::hex << ours << ", expected " << theirs << std::dec;
        }
    return off;
}
