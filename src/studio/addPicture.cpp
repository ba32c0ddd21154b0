#include "studio/addPicture.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint32_t addPixelSaturated(uint32_t d, uint32_t s)
{
    const uint32_t r = std::min<uint32_t>(((d >> 16) & 0xFF) + ((s >> 16) & 0xFF), 255);
    const uint32_t g = std::min<uint32_t>(((d >> 8) & 0xFF) + ((s >> 8) & 0xFF), 255);
    const uint32_t b = std::min<uint32_t>((d & 0xFF) + (s & 0xFF), 255);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Adds the rows srcs[0 .. count-1] (n pixels each) onto dest. A saturating byte add
// is exactly the per-channel rule, and the alpha bytes (0xFF + 0xFF) stay 0xFF. Each
// stretch of dest is held in registers while every source is added to it, so dest
// is read and written once however many sources there are.
void addRowsSaturated(uint32_t* dest, const uint32_t* const* srcs, int count, int n)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i + 4));
        __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i + 8));
        __m128i a3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i + 12));
        for (int k = 0; k < count; ++k) {
            const uint32_t* s = srcs[k] + i;
            a0 = _mm_adds_epu8(a0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
            a1 = _mm_adds_epu8(a1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4)));
            a2 = _mm_adds_epu8(a2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8)));
            a3 = _mm_adds_epu8(a3, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 12)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), a0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 4), a1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 8), a2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i + 12), a3);
    }
    for (; i + 4 <= n; i += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
        for (int k = 0; k < count; ++k)
            a = _mm_adds_epu8(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcs[k] + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), a);
    }
#endif
    for (; i < n; ++i) {
        uint32_t a = dest[i];
        for (int k = 0; k < count; ++k)
            a = addPixelSaturated(a, srcs[k][i]);
        dest[i] = a;
    }
}

} // namespace

void addPixelsSaturated(uint32_t* dest, const uint32_t* src, int n)
{
    addRowsSaturated(dest, &src, 1, n);
}

void addPicture(Picture& dest, const Picture& src, int left, int right, int top, int bottom)
{
    const Picture* one = &src;
    addPictures(dest, &one, 1, left, right, top, bottom);
}

void addPictures(Picture& dest, const Picture* const* srcs, int count, int left, int right, int top, int bottom)
{
    if (count <= 0 || right - 1 < left || bottom - 1 < top)
        return;
    // The blocks cover whole columns left .. lastX + 3 and rows top .. lastY + 1.
    const int lastX = left + ((right - 1 - left) / 4) * 4;
    const int lastY = top + ((bottom - 1 - top) / 2) * 2;
    int width = dest.width();
    int height = dest.height();
    for (int k = 0; k < count; ++k) {
        width = std::min(width, srcs[k]->width());
        height = std::min(height, srcs[k]->height());
    }
    const int x0 = std::max(left, 0);
    const int x1 = std::min(lastX + 3, width - 1);
    const int y0 = std::max(top, 0);
    const int y1 = std::min(lastY + 1, height - 1);
    if (x1 < x0)
        return;
    std::vector<const uint32_t*> rows(static_cast<size_t>(count));
    for (int y = y0; y <= y1; ++y) {
        for (int k = 0; k < count; ++k)
            rows[size_t(k)] = srcs[k]->row(y) + x0;
        addRowsSaturated(dest.row(y) + x0, rows.data(), count, x1 - x0 + 1);
    }
}
