#pragma once
// What the render tests read of a lit picture: colours without alpha, and whether
// exactly some rectangles are lit.
#include "pixels/Color.h"
#include "pixels/Picture.h"

#include <gtest/gtest.h>
#include <QRect>
#include <cstdint>
#include <initializer_list>

inline uint32_t rgbOf(Color c)
{
    return c.argb() & 0x00FFFFFFu;
}

// Every pixel of p is `inside` within the rectangles and black outside them.
inline ::testing::AssertionResult litExactly(const Picture& p, std::initializer_list<QRect> rects, Color inside)
{
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            bool in = false;
            for (const QRect& r : rects)
                in = in || r.contains(x, y);
            const uint32_t expected = in ? rgbOf(inside) : 0u;
            const uint32_t seen = p.row(y)[x] & 0x00FFFFFFu;
            if (seen != expected)
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << ") " << std::hex << seen << " instead of " << expected;
        }
    return ::testing::AssertionSuccess();
}
