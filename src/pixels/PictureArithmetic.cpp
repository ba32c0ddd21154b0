#include "pixels/PictureArithmetic.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ColorLibrary {

#if defined(__x86_64__)
namespace {

// The SSE2 product below, eight pixels at a time; unpacking and packing both work
// within 128-bit halves, so the pixels keep their order.
__attribute__((target("avx2"))) int colorizeRowAvx2(const uint32_t* __restrict a, const uint32_t* __restrict b,
                                                    uint32_t* __restrict out, int n)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
        const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
        const __m256i low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, va), _mm256_unpacklo_epi8(vb, zero));
        const __m256i high = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, va), _mm256_unpackhi_epi8(vb, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_or_si256(_mm256_packus_epi16(low, high), opaque));
    }
    return x;
}

const bool haveAvx2 = __builtin_cpu_supports("avx2");

} // namespace
#endif

void colorizeRow(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t* __restrict out, int n)
{
    int x = 0;
#if defined(__x86_64__)
    if (haveAvx2)
        x = colorizeRowAvx2(a, b, out, n);
#endif
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: a channel of a in the high byte times
    // the same channel of b, keeping the high 16 bits of the product, is exactly
    // (a * b) >> 8.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= n; x += 4) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, va), _mm_unpacklo_epi8(vb, zero));
        const __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, va), _mm_unpackhi_epi8(vb, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; x < n; ++x)
        out[x] = colorizePixel(a[x], b[x]);
}

void negativeRow(const uint32_t* __restrict in, uint32_t* __restrict out, int n)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i invert = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_xor_si128(v, invert), opaque));
    }
#endif
    for (; x < n; ++x)
        out[x] = (in[x] ^ 0x00FFFFFFu) | 0xFF000000u;
}

PicturePtr colorize(const Picture& a, const Picture& b)
{
    const int width = b.width();
    const int height = b.height();
    PicturePtr result = Picture::create(width, height, colors::black);
    if (!result)
        return nullptr;
    // A picture smaller than b (a caller's mistake) limits the product to what
    // both cover; the rest stays black.
    const int columns = std::min(colorizedColumns(width), a.width());
    const int rows = std::min(colorizedRows(height), a.height());
    for (int y = 0; y < rows; ++y)
        colorizeRow(a.row(y), b.row(y), result->row(y), columns);
    return result;
}

PicturePtr negative(const Picture& p)
{
    const int width = p.width();
    const int height = p.height();
    PicturePtr result = Picture::create(width, height, colors::black);
    if (!result)
        return nullptr;
    for (int y = 0; y < height; ++y)
        negativeRow(p.row(y), result->row(y), width);
    return result;
}

} // namespace ColorLibrary
