#include "platform/CrossFade.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>

namespace crossfade {
namespace {

// Each pixel's channels go through 16-bit lanes without unpacking: red and blue are
// the lanes of x & 0x00FF00FF, alpha and green those of x >> 8 taken per lane. In a
// lane a (256 - w) + b w + 128 = a 256 + (b - a) w + 128 lies from 0 to
// 255 * 256 + 128 = 65408, so it fits unsigned, and working it out modulo 2^16 (one
// multiply, of the signed difference) gives it exactly. Alpha blends 255 with 255 and
// stays 255.

void blendPlain(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t w)
{
    const uint32_t wa = 256u - w;
    int i = 0;
#if defined(__SSE2__)
    const __m128i weight = _mm_set1_epi16(short(w));
    const __m128i half = _mm_set1_epi16(128);
    const __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    const __m128i high = _mm_set1_epi32(int(0xFF00FF00u));
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // a 256 + (b - a) w + 128, worked modulo 2^16: the true value fits a lane.
        const __m128i rb =
            _mm_add_epi16(_mm_or_si128(_mm_slli_epi16(x, 8), half),
                          _mm_mullo_epi16(_mm_sub_epi16(_mm_and_si128(y, redBlue), _mm_and_si128(x, redBlue)), weight));
        const __m128i ag =
            _mm_add_epi16(_mm_or_si128(_mm_and_si128(x, high), half),
                          _mm_mullo_epi16(_mm_sub_epi16(_mm_srli_epi16(y, 8), _mm_srli_epi16(x, 8)), weight));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_and_si128(ag, high)));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t x = a[i], y = b[i];
        const uint32_t rb = ((x & 0x00FF00FFu) * wa + (y & 0x00FF00FFu) * w + 0x00800080u) >> 8;
        const uint32_t ag = ((x >> 8) & 0x00FF00FFu) * wa + ((y >> 8) & 0x00FF00FFu) * w + 0x00800080u;
        out[i] = (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
    }
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void blendAvx2(uint32_t* out, const uint32_t* a, const uint32_t* b, int n,
                                               uint32_t w)
{
    const __m256i weight = _mm256_set1_epi16(short(w));
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i redBlue = _mm256_set1_epi32(0x00FF00FF);
    const __m256i high = _mm256_set1_epi32(int(0xFF00FF00u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        // a 256 + (b - a) w + 128, worked modulo 2^16: the true value fits a lane.
        const __m256i rb = _mm256_add_epi16(
            _mm256_or_si256(_mm256_slli_epi16(x, 8), half),
            _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(y, redBlue), _mm256_and_si256(x, redBlue)), weight));
        const __m256i ag = _mm256_add_epi16(
            _mm256_or_si256(_mm256_and_si256(x, high), half),
            _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_srli_epi16(y, 8), _mm256_srli_epi16(x, 8)), weight));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_srli_epi16(rb, 8), _mm256_and_si256(ag, high)));
    }
    if (i < n)
        blendPlain(out + i, a + i, b + i, n - i, w);
}
#endif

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
    const auto blend = best().blend;
    uint32_t* o = out.row(0);
    const uint32_t* x = a.row(0);
    const uint32_t* y = b.row(0);
    const qsizetype so = out.stride(), sa = a.stride(), sb = b.stride();
    for (int row = 0; row < height; ++row, o += so, x += sa, y += sb)
        blend(o, x, y, width, w);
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
        return 256;
    // f < n, so 256 f fits in 64 bits whenever n does with room to spare for the frame
    // counts a fade can have (at most a day's worth).
    return uint32_t((f * 256) / n);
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
