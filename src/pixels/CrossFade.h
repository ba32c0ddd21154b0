#pragma once
#include "pixels/Picture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace crossfade {
struct Loop;
}

// The slide show's cross-fade: frame f of a fade of N frames from picture A to
// picture B. B's weight is w = 128 f / N, truncated; at w = 0 the frame is A itself, at
// w = 128 B itself, and in between each colour channel of each pixel is
//     (a (128 - w) + b w + 64) / 128,
// on the straight way from one picture to the other; alpha is opaque, as on every
// picture. A fade of no frames shows A. Weights out of 128 keep a blend to one
// multiply-add per channel pair.
class CrossFadeEffect {
public:
    // A fade from `a` to `b`, pictures of one size, over `frames` frames. Null when the
    // pictures are missing or their sizes differ, or when the memory for the frames
    // cannot be had.
    static std::unique_ptr<CrossFadeEffect> make(PicturePtr a, PicturePtr b, int64_t frames);

    int64_t frameCount() const { return frames_; }
    // The picture of frame f (kept within 0 to the frame count). The same picture
    // object every time, redrawn in place.
    const PicturePtr& frame(int64_t f);

    static constexpr uint32_t weightScale = 128;
    // The weight of B in frame f of n, out of weightScale.
    static uint32_t weightOf(int64_t f, int64_t n);

private:
    CrossFadeEffect(PicturePtr a, PicturePtr b, int64_t frames);
    void blend(uint32_t w);

    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    PicturePtr a_;
    PicturePtr b_;
    PicturePtr out_;
    int64_t frames_ = 0;
    int64_t shown_ = -1;
    const crossfade::Loop& loop_;
    // The pictures as runs of pixels: one run when no padding parts their rows,
    // otherwise a run a row.
    ptrdiff_t run_ = 0;
    int runs_ = 0;
    // What the loop keeps of each run for the frames, made once.
    size_t keptPerRun_ = 0;
    std::unique_ptr<uint8_t, Free> kept_;
};

// The row loop of the blend, in a plain form and, where the processor has them, wider
// forms. Every form gives the same pixels.
namespace crossfade {
// Where a blend's stores put the frame: through the cache, or past it to memory for
// frames too large to stay there. A form without streaming stores writes through the cache.
enum class Stores { cached, streamed };
struct Loop {
    const char* name;
    // A form may keep the two pictures' pixels rearranged for its frames, made once by
    // `keep` when a fade is made: keptBytes of them for a run of n pixels, none when
    // keptBytes is null.
    size_t (*keptBytes)(ptrdiff_t n);
    void (*keep)(uint8_t* kept, const uint32_t* a, const uint32_t* b, ptrdiff_t n);
    // n pixels of a and b, and what keep made of them, blended into out with B's
    // weight w, 1 to 127.
    void (*blend)(uint32_t* out, const uint32_t* a, const uint32_t* b, const uint8_t* kept, ptrdiff_t n,
                  uint32_t w, Stores stores);
};
// Every form this processor runs, the fastest last.
const std::vector<Loop>& available();
const Loop& best();
} // namespace crossfade
