#include "platform/CrossFade.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>

namespace crossfade {
namespace {

// Each channel is (a (128 - w) + b w + 64) / 128, w from 1 to 127 (the ends are
// copies, made by the caller). Both weights fit a signed byte and the sum, at most
// 255 * 128 + 64, a signed 16-bit lane.

void blendPlain(uint32_t* out, const uint32_t* a, const uint32_t* b, ptrdiff_t n, uint32_t w, Stores)
{
    const uint32_t wa = 128u - w;
    ptrdiff_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightA = _mm_set1_epi16(short(wa));
    const __m128i weightB = _mm_set1_epi16(short(w));
    const __m128i half = _mm_set1_epi16(64);
    const auto lanes = [&](__m128i x, __m128i y) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, weightA), _mm_mullo_epi16(y, weightB)), half), 7);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i low = lanes(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero));
        const __m128i high = lanes(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t x = a[i], y = b[i];
        uint32_t px = 0;
        for (int shift = 0; shift < 32; shift += 8)
            px |= ((((x >> shift) & 0xFFu) * wa + ((y >> shift) & 0xFFu) * w + 64u) >> 7) << shift;
        out[i] = px;
    }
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
    return _mm256_packus_epi16(low, high);
}

template <Stores stores>
__attribute__((target("avx2"))) void blendAvx2With(uint32_t* out, const uint32_t* a, const uint32_t* b,
                                                   ptrdiff_t n, uint32_t w)
{
    const __m256i weights = _mm256_set1_epi16(short((w << 8) | (128u - w)));
    // The first few pixels bring the stores to a 32-byte boundary: a store then never
    // straddles two cache lines, and streaming stores need it.
    const ptrdiff_t head = std::min<ptrdiff_t>(n, ptrdiff_t(-reinterpret_cast<uintptr_t>(out) % 32 / 4));
    blendPlain(out, a, b, head, w, stores);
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
    blendPlain(out + i, a + i, b + i, n - i, w, stores);
}

void blendAvx2(uint32_t* out, const uint32_t* a, const uint32_t* b, ptrdiff_t n, uint32_t w, Stores stores)
{
    if (stores == Stores::streamed)
        blendAvx2With<Stores::streamed>(out, a, b, n, w);
    else
        blendAvx2With<Stores::cached>(out, a, b, n, w);
}
#endif

// A frame is shown as soon as it is drawn. Up to a few megabytes it is best kept in the
// cache for that; a larger frame has left the cache by then anyway, and streaming stores
// spare reading each of its lines before writing it and leave the two pictures' lines
// in place for the next frame. (A frame with its showing: through the cache wins up to
// about 3 MB, streaming from about 5 MB.)
constexpr qsizetype streamedFrameBytes = qsizetype(4) << 20;

} // namespace

const std::vector<Loop>& available()
{
    static const std::vector<Loop> loops = [] {
        std::vector<Loop> v{{"plain", blendPlain}};
#if defined(__x86_64__) || defined(__i386__)
        if (__builtin_cpu_supports("avx2"))
            v.push_back({"avx2", blendAvx2});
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

void blendPictures(Picture& out, const Picture& a, const Picture& b, uint32_t w)
{
    const int width = out.width();
    const int height = out.height();
    if (w == 0 || w >= CrossFadeEffect::weightScale) {
        out.drawPicture(w == 0 ? a : b, 0, 0);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    const auto blend = best().blend;
    const Stores stores = out.image().sizeInBytes() >= streamedFrameBytes ? Stores::streamed : Stores::cached;
    const qsizetype so = out.stride(), sa = a.stride(), sb = b.stride();
    // Rows without padding follow one another: each picture is then one long row, with
    // one head and one tail for the whole frame.
    ptrdiff_t run = width;
    int rows = height;
    if (so == width && sa == width && sb == width) {
        run *= height;
        rows = 1;
    }
    uint32_t* o = out.row(0);
    const uint32_t* x = a.row(0);
    const uint32_t* y = b.row(0);
    for (int row = 0; row < rows; ++row, o += so, x += sa, y += sb)
        blend(o, x, y, run, w, stores);
}

} // namespace crossfade

CrossFadeEffect::CrossFadeEffect(PicturePtr a, PicturePtr b, int64_t frames)
    : a_(std::move(a)), b_(std::move(b)), frames_(std::max<int64_t>(frames, 0))
{
    out_ = Picture::create(a_->width(), a_->height(), colors::black);
}

std::unique_ptr<CrossFadeEffect> CrossFadeEffect::make(PicturePtr a, PicturePtr b, int64_t frames)
{
    if (!a || !b || a->width() != b->width() || a->height() != b->height())
        return nullptr;
    auto effect = std::make_unique<CrossFadeEffect>(std::move(a), std::move(b), frames);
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

const PicturePtr& CrossFadeEffect::frame(int64_t f)
{
    f = std::clamp<int64_t>(f, 0, frames_);
    if (f != shown_) {
        crossfade::blendPictures(*out_, *a_, *b_, weightOf(f, frames_));
        shown_ = f;
    }
    return out_;
}
