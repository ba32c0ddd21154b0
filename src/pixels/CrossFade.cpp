#include "pixels/CrossFade.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>

namespace crossfade {
namespace {

// Each colour channel is (a (128 - w) + b w + 64) / 128, w from 1 to 127 (the ends are
// copies, made by the caller), and alpha is opaque. Both weights fit a signed byte and
// the sum, at most 255 * 128 + 64, a signed 16-bit lane.

constexpr uint32_t opaque = 0xFF000000u;

void blendPlainRun(uint32_t* out, const uint32_t* a, const uint32_t* b, ptrdiff_t n, uint32_t w)
{
    const uint32_t wa = 128u - w;
    ptrdiff_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightA = _mm_set1_epi16(short(wa));
    const __m128i weightB = _mm_set1_epi16(short(w));
    const __m128i half = _mm_set1_epi16(64);
    const __m128i alpha = _mm_set1_epi32(int(opaque));
    const auto lanes = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, weightA), _mm_mullo_epi16(y, weightB)), half), 7);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i low = lanes(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i high = lanes(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(low, high), alpha));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t x = a[i], y = b[i];
        uint32_t px = opaque;
        for (int shift = 0; shift < 24; shift += 8)
            px |= ((((x >> shift) & 0xFFu) * wa + ((y >> shift) & 0xFFu) * w + 64u) >> 7) << shift;
        out[i] = px;
    }
}

void blendPlain(uint32_t* out, const uint32_t* a, const uint32_t* b, const uint8_t*, ptrdiff_t n, uint32_t w,
                Stores)
{
    blendPlainRun(out, a, b, n, w);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels of each picture. Their bytes go side by side, so one multiply-add weighs
// a channel of both; a rounding multiply by 256 is (sum + 64) >> 7 in one step.
// Unpacking and packing stay within each 128-bit half, so the pixels keep their order.
__attribute__((target("avx2"))) inline __m256i blendEight(__m256i x, __m256i y, __m256i weights)
{
    const __m256i round = _mm256_set1_epi16(256);
    const __m256i low = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(x, y), weights), round);
    const __m256i high = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(x, y), weights), round);
    return _mm256_or_si256(_mm256_packus_epi16(low, high), _mm256_set1_epi32(int(opaque)));
}

template <Stores stores>
__attribute__((target("avx2"))) void blendAvx2With(uint32_t* out, const uint32_t* a, const uint32_t* b,
                                                   ptrdiff_t n, uint32_t w)
{
    const __m256i weights = _mm256_set1_epi16(short((w << 8) | (128u - w)));
    // The first few pixels bring the stores to a 32-byte boundary: a store then never
    // straddles two cache lines, and streaming stores need it.
    const ptrdiff_t head = std::min<ptrdiff_t>(n, ptrdiff_t(-reinterpret_cast<uintptr_t>(out) % 32 / 4));
    blendPlainRun(out, a, b, head, w);
    ptrdiff_t i = head;
    for (; i + 8 <= n; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        auto* to = reinterpret_cast<__m256i*>(out + i);
        if constexpr (stores == Stores::streamed)
            _mm256_stream_si256(to, blendEight(x, y, weights));
        else
            _mm256_store_si256(to, blendEight(x, y, weights));
    }
    if constexpr (stores == Stores::streamed)
        _mm_sfence();
    blendPlainRun(out + i, a + i, b + i, n - i, w);
}

void blendAvx2(uint32_t* out, const uint32_t* a, const uint32_t* b, const uint8_t*, ptrdiff_t n, uint32_t w,
               Stores stores)
{
    if (stores == Stores::streamed)
        blendAvx2With<Stores::streamed>(out, a, b, n, w);
    else
        blendAvx2With<Stores::cached>(out, a, b, n, w);
}

// The pairs form keeps, for every 16 pixels, their 48 colour channels as (a, b) byte
// pairs, 96 bytes, so a frame reads 6 bytes a pixel instead of 8 and unpacks nothing.
// The channels are kept less 128, as signed bytes, and weighed by (256 - 2w, 2w) as
// unsigned bytes: one multiply-add then gives 2 (a (128 - w) + b w) - 32768 without
// saturating, and adding 0x8080 makes its high byte the channel, rounded. One byte
// permute takes the high bytes of two such vectors into eight opaque pixels.
constexpr ptrdiff_t pairsGroup = 16;
constexpr size_t pairsGroupBytes = 96;

size_t pairsBytes(ptrdiff_t n)
{
    return size_t(n / pairsGroup) * pairsGroupBytes;
}

// Where byte j of a group's pairs comes from, in the group's 16 pixels of a followed by
// those of b (64 bytes each): channel k = j / 2, of a for even j, of b for odd.
constexpr uint8_t pairSource(int j)
{
    const int k = j / 2;
    return uint8_t((j % 2) * 64 + 4 * (k / 3) + k % 3);
}

__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) void keepPairs(uint8_t* kept, const uint32_t* a,
                                                                                const uint32_t* b, ptrdiff_t n)
{
    // The last permute makes 64 bytes of which the group keeps 32.
    alignas(64) uint8_t from[128] = {};
    for (int j = 0; j < 96; ++j)
        from[j] = pairSource(j);
    const __m512i firstBytes = _mm512_load_si512(from);
    const __m512i lastBytes = _mm512_load_si512(from + 64);
    const __m512i bias = _mm512_set1_epi8(char(0x80));
    for (ptrdiff_t g = 0; g < n / pairsGroup; ++g) {
        const __m512i x = _mm512_loadu_si512(a + g * pairsGroup);
        const __m512i y = _mm512_loadu_si512(b + g * pairsGroup);
        uint8_t* to = kept + size_t(g) * pairsGroupBytes;
        _mm512_storeu_si512(to, _mm512_xor_si512(_mm512_permutex2var_epi8(x, firstBytes, y), bias));
        const __m512i last = _mm512_xor_si512(_mm512_permutex2var_epi8(x, lastBytes, y), bias);
        _mm512_mask_storeu_epi8(to + 64, 0xFFFFFFFFu, last);
    }
}

// Byte j of eight frame pixels: for their colour channel k, the high byte of lane
// k + first of two multiply-add vectors side by side; for an alpha byte the index
// itself, 0xFF, which the permute's mask keeps.
struct PairsPermute {
    alignas(32) uint8_t index[32];
    uint32_t colours = 0;
};
constexpr PairsPermute pairsPermute(int first)
{
    PairsPermute p{};
    for (int j = 0; j < 32; ++j) {
        const int pixel = j / 4, channel = j % 4;
        if (channel == 3) {
            p.index[j] = 0xFF;
        } else {
            p.index[j] = uint8_t(2 * (first + 3 * pixel + channel) + 1);
            p.colours |= 1u << j;
        }
    }
    return p;
}

template <bool streamed>
__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))) void blendPairsWith(uint32_t* out,
                                                                                    const uint8_t* kept,
                                                                                    ptrdiff_t groups, uint32_t w)
{
    // A group's first eight pixels are lanes 0 to 23 of its first two vectors, the
    // second eight lanes 24 to 47, that is lanes 8 to 23 of its last two.
    static constexpr PairsPermute firstEight = pairsPermute(0), secondEight = pairsPermute(8);
    const __m256i firstIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(firstEight.index));
    const __m256i secondIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(secondEight.index));
    const __mmask32 colours = firstEight.colours;
    const uint32_t wb = 2 * w;
    const __m256i weights = _mm256_set1_epi16(short((wb << 8) | (256 - wb)));
    const __m256i round = _mm256_set1_epi16(short(0x8080));
    for (ptrdiff_t g = 0; g < groups; ++g) {
        const auto* in = reinterpret_cast<const __m256i*>(kept + size_t(g) * pairsGroupBytes);
        const __m256i t0 = _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_loadu_si256(in)), round);
        const __m256i t1 = _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_loadu_si256(in + 1)), round);
        const __m256i t2 = _mm256_add_epi16(_mm256_maddubs_epi16(weights, _mm256_loadu_si256(in + 2)), round);
        const __m256i first = _mm256_mask2_permutex2var_epi8(t0, firstIndex, colours, t1);
        const __m256i last = _mm256_mask2_permutex2var_epi8(t1, secondIndex, colours, t2);
        auto* to = reinterpret_cast<__m128i*>(out + g * pairsGroup);
        if constexpr (streamed) {
            _mm_stream_si128(to, _mm256_castsi256_si128(first));
            _mm_stream_si128(to + 1, _mm256_extracti128_si256(first, 1));
            _mm_stream_si128(to + 2, _mm256_castsi256_si128(last));
            _mm_stream_si128(to + 3, _mm256_extracti128_si256(last, 1));
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), first);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 2), last);
        }
    }
    if constexpr (streamed)
        _mm_sfence();
}

void blendPairs(uint32_t* out, const uint32_t* a, const uint32_t* b, const uint8_t* kept, ptrdiff_t n, uint32_t w,
                Stores stores)
{
    const ptrdiff_t groups = n / pairsGroup;
    // Streaming stores of 16 bytes need a frame on a 16-byte boundary, as pictures are.
    if (stores == Stores::streamed && reinterpret_cast<uintptr_t>(out) % 16 == 0)
        blendPairsWith<true>(out, kept, groups, w);
    else
        blendPairsWith<false>(out, kept, groups, w);
    const ptrdiff_t done = groups * pairsGroup;
    blendPlainRun(out + done, a + done, b + done, n - done, w);
}
#endif

// A frame is shown as soon as it is drawn. Up to a few megabytes it is best kept in the
// cache for that; a larger frame has left the cache by then anyway, and streaming stores
// spare reading each of its lines before writing it and leave the lines the frames read
// in place for the next frame. (A frame with its showing: through the cache wins up to
// about 3 MB, streaming from about 5 MB.)
constexpr qsizetype streamedFrameBytes = qsizetype(4) << 20;

} // namespace

const std::vector<Loop>& available()
{
    static const std::vector<Loop> loops = [] {
        std::vector<Loop> v{{"plain", nullptr, nullptr, blendPlain}};
#if defined(__x86_64__) || defined(__i386__)
        if (__builtin_cpu_supports("avx2"))
            v.push_back({"avx2", nullptr, nullptr, blendAvx2});
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"))
            v.push_back({"pairs", pairsBytes, keepPairs, blendPairs});
#endif
        return v;
    }();
    return loops;
}

const Loop& best()
{
    static const Loop& fastest = available().back();
    return fastest;
}

} // namespace crossfade

CrossFadeEffect::CrossFadeEffect(PicturePtr a, PicturePtr b, int64_t frames)
    : a_(std::move(a)), b_(std::move(b)), frames_(std::max<int64_t>(frames, 0)), loop_(crossfade::best())
{
    out_ = Picture::create(a_->width(), a_->height(), colors::black);
    if (!out_)
        return;
    const int width = out_->width(), height = out_->height();
    const bool oneRun = out_->stride() == width && a_->stride() == width && b_->stride() == width;
    run_ = oneRun ? ptrdiff_t(width) * height : width;
    runs_ = oneRun ? 1 : height;
    if (!loop_.keptBytes)
        return;
    keptPerRun_ = loop_.keptBytes(run_);
    const size_t bytes = keptPerRun_ * size_t(runs_);
    if (bytes == 0)
        return;
    // Rounded up to whole cache lines, as aligned_alloc asks.
    kept_.reset(static_cast<uint8_t*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64)));
    if (!kept_) {
        out_.reset();
        return;
    }
    for (int r = 0; r < runs_; ++r)
        loop_.keep(kept_.get() + size_t(r) * keptPerRun_, a_->row(r), b_->row(r), run_);
}

std::unique_ptr<CrossFadeEffect> CrossFadeEffect::make(PicturePtr a, PicturePtr b, int64_t frames)
{
    if (!a || !b || a->width() != b->width() || a->height() != b->height())
        return nullptr;
    std::unique_ptr<CrossFadeEffect> effect(new CrossFadeEffect(std::move(a), std::move(b), frames));
    if (!effect->out_)
        return nullptr;
    return effect;
}

uint32_t CrossFadeEffect::weightOf(int64_t f, int64_t n)
{
    if (n <= 0 || f <= 0)
        return 0;
    if (f >= n)
        return weightScale;
    // In 128 bits, so no frame count can overflow the product.
    return uint32_t((__int128(f) * weightScale) / n);
}

void CrossFadeEffect::blend(uint32_t w)
{
    if (w == 0 || w >= weightScale) {
        out_->drawPicture(w == 0 ? *a_ : *b_, 0, 0);
        return;
    }
    const crossfade::Stores stores = out_->image().sizeInBytes() >= crossfade::streamedFrameBytes
                                         ? crossfade::Stores::streamed
                                         : crossfade::Stores::cached;
    for (int r = 0; r < runs_; ++r)
        loop_.blend(out_->row(r), a_->row(r), b_->row(r), kept_.get() + size_t(r) * keptPerRun_, run_, w, stores);
}

const PicturePtr& CrossFadeEffect::frame(int64_t f)
{
    f = std::clamp<int64_t>(f, 0, frames_);
    if (f != shown_) {
        blend(weightOf(f, frames_));
        shown_ = f;
    }
    return out_;
}
