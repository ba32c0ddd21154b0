/*
 * Holds the row loops that copy pixels as opaque or draw them through a mask. Each comes in a
 * plain version, using SSE2 where the build allows it, and, on x86, an AVX2 version compiled for
 * that instruction set alone. available() lists the versions the running processor can use, plain
 * first; best() takes the last one. drawThroughMask is the per-pixel rule that every vector path
 * falls back to.
 */
#include "platform/PixelRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pixelrows {
namespace {

// Masks are mostly pure black (opaque) and pure white (transparent) in long runs: a
// group of pixels whose mask pixels are all one or the other is selected whole; only
// groups with other mask values take the per-pixel rule.

void copyOpaquePlain(uint32_t* dst, const uint32_t* src, int n)
{
    int i = 0;
#if defined(__SSE2__)
    // ORing in 0xFF000000 sets alpha to full and leaves RGB as it was.
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(v, alpha));
    }
#endif
    for (; i < n; ++i)
        dst[i] = src[i] | 0xFF000000u;
}

void throughMaskPlain(uint32_t* dst, const uint32_t* src, const uint32_t* mask, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        // Only the mask's RGB counts; its alpha byte is cleared before comparing.
        const __m128i m = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i)), rgb);
        const __m128i opaque = _mm_cmpeq_epi32(m, _mm_setzero_si128());
        // movemask yields one bit per byte, 16 for four pixels. 0xFFFF means every lane is pure
        // black or pure white. A lane of 0x808080 clears its four bits, so the whole group takes
        // the per-pixel rule.
        if (_mm_movemask_epi8(_mm_or_si128(opaque, _mm_cmpeq_epi32(m, rgb))) != 0xFFFF) {
            for (int k = i; k < i + 4; ++k)
                drawThroughMask(dst[k], src[k], mask[k]);
            continue;
        }
        const __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), alpha);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // Black-mask lanes take the opaque source; white-mask lanes keep the destination.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(opaque, v), _mm_andnot_si128(opaque, d)));
    }
#endif
    // The last pixels of a row, fewer than a group, or every pixel when SSE2 is not compiled in.
    for (; i < n; ++i)
        drawThroughMask(dst[i], src[i], mask[i]);
}

#if defined(__x86_64__) || defined(__i386__)
// The target attribute builds AVX2 code without building the whole file for AVX2. available()
// offers it only when the processor reports support.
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

__attribute__((target("avx2"))) void throughMaskAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* mask, int n)
{
    int i = 0;
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    for (; i + 8 <= n; i += 8) {
        const __m256i m = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i)), rgb);
        const __m256i opaque = _mm256_cmpeq_epi32(m, _mm256_setzero_si256());
        // -1 is all 32 byte bits set, so all eight lanes are black or white.
        if (_mm256_movemask_epi8(_mm256_or_si256(opaque, _mm256_cmpeq_epi32(m, rgb))) != -1) {
            for (int k = i; k < i + 8; ++k)
                drawThroughMask(dst[k], src[k], mask[k]);
            continue;
        }
        const __m256i v = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), alpha);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        // blendv takes v wherever the byte's top bit in opaque is set.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(d, v, opaque));
    }
    for (; i < n; ++i)
        drawThroughMask(dst[i], src[i], mask[i]);
}
#endif

} // namespace

const std::vector<Loops>& available()
{
    static const std::vector<Loops> loops = [] {
        std::vector<Loops> v{{"plain", copyOpaquePlain, throughMaskPlain}};
#if defined(__x86_64__) || defined(__i386__)
        if (__builtin_cpu_supports("avx2"))
            v.push_back({"avx2", copyOpaqueAvx2, throughMaskAvx2});
#endif
        return v;
    }();
    return loops;
}

const Loops& best()
{
    // available() is a static that is never changed, so this reference stays valid.
    static const Loops& fastest = available().back();
    return fastest;
}

} // namespace pixelrows
