/*
 * Adds one picture onto another, channel by channel, with sums held at 255. addPicture widens the
 * rectangle to whole 4 x 2 blocks, clips it to both pictures, and passes each row's span to
 * addPixelsSaturated. That function uses SSE2 four pixels at a time where available, then handles
 * the rest one by one.
 */
#include "studio/addPicture.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void addPixelsSaturated(uint32_t* dest, const uint32_t* src, int n)
{
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: a saturating byte add is exactly the per-channel rule,
    // and the alpha bytes (0xFF + 0xFF) stay 0xFF.
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_adds_epu8(d, s));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t d = dest[i];
        const uint32_t s = src[i];
        const uint32_t r = std::min<uint32_t>(((d >> 16) & 0xFF) + ((s >> 16) & 0xFF), 255);
        const uint32_t g = std::min<uint32_t>(((d >> 8) & 0xFF) + ((s >> 8) & 0xFF), 255);
        const uint32_t b = std::min<uint32_t>((d & 0xFF) + (s & 0xFF), 255);
        // This path always writes alpha 0xFF, whatever the inputs hold.
        dest[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

void addPicture(Picture& dest, const Picture& src, int left, int right, int top, int bottom)
{
    if (right - 1 < left || bottom - 1 < top)
        return;
    // The blocks cover whole columns left .. lastX + 3 and rows top .. lastY + 1.
    const int lastX = left + ((right - 1 - left) / 4) * 4;
    // Example: left 0, right 10 gives lastX = 0 + (9 / 4) * 4 = 8, so columns 0..11 before
    // clipping to width - 1.
    const int lastY = top + ((bottom - 1 - top) / 2) * 2;
    const int width = std::min(dest.width(), src.width());
    const int height = std::min(dest.height(), src.height());
    const int x0 = std::max(left, 0);
    const int x1 = std::min(lastX + 3, width - 1);
    const int y0 = std::max(top, 0);
    const int y1 = std::min(lastY + 1, height - 1);
    // A rectangle entirely off the left or right edge adds nothing; rows off the top or bottom
    // leave the loop empty.
    if (x1 < x0)
        return;
    for (int y = y0; y <= y1; ++y)
        addPixelsSaturated(dest.row(y) + x0, src.row(y) + x0, x1 - x0 + 1);
}
