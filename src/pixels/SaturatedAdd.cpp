/*
 * Adds pixel rows channel by channel, each channel stopping at 255 and every result opaque, for
 * one source or many summed onto a base. rowAdders builds its forms once: a plain one that uses
 * SSE2 where the build has it, and an AVX2 one when the processor reports it. The callers here
 * take the last form, the fastest. addPictures clips the region to whole blocks and to the
 * smallest of all the pictures' sizes. It then makes one adder call per row, stepping each
 * picture's row pointer by its own stride.
 */
#include "pixels/SaturatedAdd.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

uint32_t addPixelSaturated(uint32_t d, uint32_t s)
{
    // A channel sum is at most 510, so it cannot overflow before the clamp: 200 + 100 gives 255.
    // Alpha is made opaque whatever the inputs hold.
    const uint32_t r = std::min<uint32_t>(((d >> 16) & 0xFF) + ((s >> 16) & 0xFF), 255);
    const uint32_t g = std::min<uint32_t>(((d >> 8) & 0xFF) + ((s >> 8) & 0xFF), 255);
    const uint32_t b = std::min<uint32_t>((d & 0xFF) + (s & 0xFF), 255);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The pixels from `from` on, one at a time.
void sumTail(uint32_t* dest, const uint32_t* base, const uint32_t* const* srcs, int count, int from, int n)
{
    for (int i = from; i < n; ++i) {
        uint32_t a = base[i];
        for (int k = 0; k < count; ++k)
            a = addPixelSaturated(a, srcs[k][i]);
        dest[i] = a;
    }
}

// Each form sums a stretch of base and every source in registers and stores it, so
// dest and base are read and written once however many sources there are. A
// saturating byte add is exactly the per-channel rule, and the alpha bytes
// (0xFF + 0xFF) stay 0xFF.
void sumRowsPlain(uint32_t* dest, const uint32_t* base, const uint32_t* const* srcs, int count, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const auto load = [](const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto store = [](uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    // Each step keeps 16 pixels in four registers across all sources. Each stretch is loaded
    // before it is stored, so dest may be base itself. Without SSE2, i stays 0 and sumTail does
    // every pixel.
    for (; i + 16 <= n; i += 16) {
        __m128i a0 = load(base + i), a1 = load(base + i + 4), a2 = load(base + i + 8), a3 = load(base + i + 12);
        for (int k = 0; k < count; ++k) {
            const uint32_t* s = srcs[k] + i;
            a0 = _mm_adds_epu8(a0, load(s));
            a1 = _mm_adds_epu8(a1, load(s + 4));
            a2 = _mm_adds_epu8(a2, load(s + 8));
            a3 = _mm_adds_epu8(a3, load(s + 12));
        }
        store(dest + i, a0);
        store(dest + i + 4, a1);
        store(dest + i + 8, a2);
        store(dest + i + 12, a3);
    }
    // This loop takes what the 16-wide one leaves, so at most 3 pixels reach sumTail.
    for (; i + 4 <= n; i += 4) {
        __m128i a = load(base + i);
        for (int k = 0; k < count; ++k)
            a = _mm_adds_epu8(a, load(srcs[k] + i));
        store(dest + i, a);
    }
#endif
    sumTail(dest, base, srcs, count, i, n);
}

#if defined(__x86_64__) || defined(__i386__)
// The target attribute lets these use AVX2 whatever the build's flags. They run only through the
// form rowAdders adds when the processor reports AVX2.
__attribute__((target("avx2"))) inline __m256i load(const uint32_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void store(uint32_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The same with 8 pixels to a register, for processors with AVX2.
__attribute__((target("avx2"))) void sumRowsAvx2(uint32_t* dest, const uint32_t* base, const uint32_t* const* srcs,
                                                 int count, int n)
{
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i a0 = load(base + i), a1 = load(base + i + 8), a2 = load(base + i + 16), a3 = load(base + i + 24);
        for (int k = 0; k < count; ++k) {
            const uint32_t* s = srcs[k] + i;
            a0 = _mm256_adds_epu8(a0, load(s));
            a1 = _mm256_adds_epu8(a1, load(s + 8));
            a2 = _mm256_adds_epu8(a2, load(s + 16));
            a3 = _mm256_adds_epu8(a3, load(s + 24));
        }
        store(dest + i, a0);
        store(dest + i + 8, a1);
        store(dest + i + 16, a2);
        store(dest + i + 24, a3);
    }
    for (; i + 8 <= n; i += 8) {
        __m256i a = load(base + i);
        for (int k = 0; k < count; ++k)
            a = _mm256_adds_epu8(a, load(srcs[k] + i));
        store(dest + i, a);
    }
    // Model boxes are whole blocks of 4 pixels wide: their last four take one register.
    for (; i + 4 <= n; i += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        for (int k = 0; k < count; ++k)
            a = _mm_adds_epu8(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcs[k] + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), a);
    }
    sumTail(dest, base, srcs, count, i, n);
}
#endif

// A form: one loop that adds in place, one that sums onto a base.
template <auto Sum>
void addInPlace(uint32_t* dest, const uint32_t* const* srcs, int count, int n)
{
    // The base is dest itself, which every form allows.
    Sum(dest, dest, srcs, count, n);
}

template <auto Sum>
void sumOnto(uint32_t* dest, const uint32_t* base, const uint32_t* const* srcs, int count, int n)
{
    // With no base the sum starts from opaque black. It is filled into dest first, so the adder
    // reads and writes the same row.
    if (!base) {
        std::fill_n(dest, n, 0xFF000000u);
        base = dest;
    }
    Sum(dest, base, srcs, count, n);
}

} // namespace

const std::vector<RowAdder>& rowAdders()
{
    // Built once, on the first call. The AVX2 form goes last, so back() is the fastest.
    static const std::vector<RowAdder> adders = [] {
        std::vector<RowAdder> v{{"plain", addInPlace<sumRowsPlain>, sumOnto<sumRowsPlain>}};
#if defined(__x86_64__) || defined(__i386__)
        if (__builtin_cpu_supports("avx2"))
            v.push_back({"avx2", addInPlace<sumRowsAvx2>, sumOnto<sumRowsAvx2>});
#endif
        return v;
    }();
    return adders;
}

void addPixelsSaturated(uint32_t* dest, const uint32_t* src, int n)
{
    // One source through the fastest form's in-place loop.
    rowAdders().back().add(dest, &src, 1, n);
}

void addPicture(Picture& dest, const Picture& src, int left, int right, int top, int bottom)
{
    const Picture* one = &src;
    addPictures(dest, &one, 1, left, right, top, bottom);
}

QRect blockCover(int left, int right, int top, int bottom, int width, int height)
{
    // A range with right no greater than left, or bottom no greater than top, covers nothing.
    if (right - 1 < left || bottom - 1 < top)
        return QRect();
    // The blocks cover whole columns left .. lastX + 3 and rows top .. lastY + 1.
    const int lastX = left + ((right - 1 - left) / 4) * 4;
    const int lastY = top + ((bottom - 1 - top) / 2) * 2;
    // The cover is clipped to the picture, from 0 to width - 1 and height - 1; a region wholly
    // outside gives an empty rectangle.
    const QPoint topLeft(std::max(left, 0), std::max(top, 0));
    const QPoint bottomRight(std::min(lastX + 3, width - 1), std::min(lastY + 1, height - 1));
    if (bottomRight.x() < topLeft.x() || bottomRight.y() < topLeft.y())
        return QRect();
    return QRect(topLeft, bottomRight);
}

void addPictures(Picture& dest, const Picture* const* srcs, int count, int left, int right, int top, int bottom)
{
    if (count <= 0)
        return;
    // Every picture must hold the cover, so it is clipped to the smallest width and height among
    // dest and all sources.
    int width = dest.width();
    int height = dest.height();
    for (int k = 0; k < count; ++k) {
        width = std::min(width, srcs[k]->width());
        height = std::min(height, srcs[k]->height());
    }
    const QRect cover = blockCover(left, right, top, bottom, width, height);
    if (cover.isEmpty())
        return;
    // Each source's row pointer steps by its own stride.
    std::vector<const uint32_t*> rows(static_cast<size_t>(count));
    std::vector<qsizetype> strides(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        rows[size_t(k)] = srcs[k]->row(cover.top()) + cover.left();
        strides[size_t(k)] = srcs[k]->stride();
    }
    uint32_t* out = dest.row(cover.top()) + cover.left();
    const qsizetype outStride = dest.stride();
    const int n = cover.width();
    const auto add = rowAdders().back().add;
    for (int y = cover.top(); y <= cover.bottom(); ++y) {
        add(out, rows.data(), count, n);
        out += outStride;
        for (int k = 0; k < count; ++k)
            rows[size_t(k)] += strides[size_t(k)];
    }
}
