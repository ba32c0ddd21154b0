#include "pixels/PixelRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pixelrows {
namespace {

// Masks are mostly pure black (opaque) and pure white (transparent) in long runs: a
// group of pixels whose mask pixels are all one or the other is selected whole. Groups
// with other mask values (soft edges) are blended in 16-bit lanes with the integer
// arithmetic of drawThroughMask, so every form gives its pixels exactly:
// - t = s a + d (255 - a) is at most 255 * 255, so t + 128 fits an unsigned 16-bit lane,
//   and (t + 127) / 255 == (u + (u >> 8)) >> 8 with u = t + 128, for every such t,
//   with no intermediate above 65535;
// - at a = 255 the blend gives src itself, so only a = 0 needs a case of its own: there
//   dst is kept whole, alpha byte included, where the blend would make it opaque. The
//   grey (r 11 + g 16 + b 5) / 32 reaches 255 only for pure white, so that case is the
//   white test the whole-group path makes anyway.

void copyOpaquePlain(uint32_t* dst, const uint32_t* src, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, alpha));
    }
#endif
    for (; i < n; ++i)
        dst[i] = src[i] | 0xFF000000u;
}

#if defined(__SSE2__)
// Channels in 16-bit lanes: (s a + d (255 - a) + 127) / 255.
inline __m128i blendLanes(__m128i s, __m128i d, __m128i a, __m128i aInverse)
{
    const __m128i u =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, aInverse)), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(u, _mm_srli_epi16(u, 8)), 8);
}

// Four pixels of src drawn over d through mask pixels m (alpha bytes cleared); `white`
// marks the white mask pixels, where d stays as it is.
inline __m128i blendThroughMask(__m128i s, __m128i d, __m128i m, __m128i white)
{
    // Red and blue are the words of m & 0x00FF00FF: one multiply-add weighs them.
    const __m128i redBlue =
        _mm_madd_epi16(_mm_and_si128(m, _mm_set1_epi32(0x00FF00FF)), _mm_set1_epi32((11 << 16) | 5));
    const __m128i green16 = _mm_and_si128(_mm_srli_epi32(m, 4), _mm_set1_epi32(0xFF0));
    const __m128i grey = _mm_srli_epi32(_mm_add_epi32(redBlue, green16), 5);
    // Each pixel's grey in all four of its channel lanes.
    const __m128i grey2 = _mm_or_si128(grey, _mm_slli_epi32(grey, 16));
    const __m128i greyLow = _mm_unpacklo_epi32(grey2, grey2);
    const __m128i greyHigh = _mm_unpackhi_epi32(grey2, grey2);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = blendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                                   _mm_sub_epi16(full, greyLow), greyLow);
    const __m128i high = blendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                                    _mm_sub_epi16(full, greyHigh), greyHigh);
    const __m128i blended = _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(int(0xFF000000u)));
    return _mm_or_si128(_mm_and_si128(white, d), _mm_andnot_si128(white, blended));
}
#endif

// src drawn through mask over `under` (opaque black when BlackUnder) into dst.
template <bool BlackUnder>
void ontoPlain(uint32_t* dst, const uint32_t* src, const uint32_t* under, const uint32_t* mask, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i m = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i)), rgb);
        const __m128i black = _mm_cmpeq_epi32(m, _mm_setzero_si128());
        const __m128i white = _mm_cmpeq_epi32(m, rgb);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = BlackUnder ? alpha : _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        const __m128i out = _mm_movemask_epi8(_mm_or_si128(black, white)) == 0xFFFF
                                ? _mm_or_si128(_mm_and_si128(black, _mm_or_si128(s, alpha)), _mm_andnot_si128(black, d))
                                : blendThroughMask(s, d, m, white);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
        dst[i] = BlackUnder ? 0xFF000000u : under[i];
        drawThroughMask(dst[i], src[i], mask[i]);
    }
}

void throughMaskOntoPlain(uint32_t* dst, const uint32_t* src, const uint32_t* under, const uint32_t* mask, int n)
{
    if (under)
        ontoPlain<false>(dst, src, under, mask, n);
    else
        ontoPlain<true>(dst, src, under, mask, n);
}

void throughMaskPlain(uint32_t* dst, const uint32_t* src, const uint32_t* mask, int n)
{
    ontoPlain<false>(dst, src, dst, mask, n);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void copyOpaqueAvx2(uint32_t* dst, const uint32_t* src, int n)
{
    int i = 0;
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    for (; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_or_si256(v, alpha));
    }
    for (; i < n; ++i)
        dst[i] = src[i] | 0xFF000000u;
}

__attribute__((target("avx2"))) inline __m256i blendLanes(__m256i s, __m256i d, __m256i a, __m256i aInverse)
{
    const __m256i u = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, aInverse)),
                                       _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(u, _mm256_srli_epi16(u, 8)), 8);
}

// Eight pixels, as the four-pixel form (unpacking, shuffling and packing work within each
// 128-bit half, so the pixels come back in their places).
__attribute__((target("avx2"))) inline __m256i blendThroughMask(__m256i s, __m256i d, __m256i m, __m256i white)
{
    // Byte weights 5, 16, 11, 0 for b, g, r, alpha: b 5 + g 16 and r 11 in the two
    // words of each pixel, then summed.
    const __m256i weighted = _mm256_maddubs_epi16(m, _mm256_set1_epi32(0x000B1005));
    const __m256i grey = _mm256_srli_epi32(_mm256_madd_epi16(weighted, _mm256_set1_epi16(1)), 5);
    // Each pixel's grey (the low byte of its dword) in all four of its channel lanes.
    const __m256i greyLow = _mm256_shuffle_epi8(
        grey, _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1, //
                               0, -1, 0, -1, 0, -1, 0, -1, 4, -1, 4, -1, 4, -1, 4, -1));
    const __m256i greyHigh = _mm256_shuffle_epi8(
        grey, _mm256_setr_epi8(8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1, //
                               8, -1, 8, -1, 8, -1, 8, -1, 12, -1, 12, -1, 12, -1, 12, -1));
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = blendLanes(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                   _mm256_sub_epi16(full, greyLow), greyLow);
    const __m256i high = blendLanes(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                    _mm256_sub_epi16(full, greyHigh), greyHigh);
    const __m256i blended = _mm256_or_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(int(0xFF000000u)));
    return _mm256_blendv_epi8(blended, d, white);
}

template <bool BlackUnder>
__attribute__((target("avx2"))) void ontoAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under,
                                              const uint32_t* mask, int n)
{
    int i = 0;
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    for (; i + 8 <= n; i += 8) {
        const __m256i m = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i)), rgb);
        const __m256i black = _mm256_cmpeq_epi32(m, _mm256_setzero_si256());
        const __m256i white = _mm256_cmpeq_epi32(m, rgb);
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = BlackUnder ? alpha : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
        const __m256i out = _mm256_movemask_epi8(_mm256_or_si256(black, white)) == -1
                                ? _mm256_blendv_epi8(d, _mm256_or_si256(s, alpha), black)
                                : blendThroughMask(s, d, m, white);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    for (; i < n; ++i) {
        dst[i] = BlackUnder ? 0xFF000000u : under[i];
        drawThroughMask(dst[i], src[i], mask[i]);
    }
}

__attribute__((target("avx2"))) void throughMaskOntoAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* under,
                                                         const uint32_t* mask, int n)
{
    if (under)
        ontoAvx2<false>(dst, src, under, mask, n);
    else
        ontoAvx2<true>(dst, src, under, mask, n);
}

__attribute__((target("avx2"))) void throughMaskAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* mask, int n)
{
    ontoAvx2<false>(dst, src, dst, mask, n);
}
#endif

} // namespace

const std::vector<Loops>& available()
{
    static const std::vector<Loops> loops = [] {
        std::vector<Loops> v{{"plain", copyOpaquePlain, throughMaskPlain, throughMaskOntoPlain}};
#if defined(__x86_64__) || defined(__i386__)
        if (__builtin_cpu_supports("avx2"))
            v.push_back({"avx2", copyOpaqueAvx2, throughMaskAvx2, throughMaskOntoAvx2});
#endif
        return v;
    }();
    return loops;
}

const Loops& best()
{
    static const Loops& fastest = available().back();
    return fastest;
}

} // namespace pixelrows
