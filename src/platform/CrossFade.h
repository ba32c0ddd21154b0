#pragma once
#include "platform/Picture.h"

#include <cstdint>
#include <vector>

// The slide show's cross-fade: frame f of a fade of N frames from picture A to
// picture B. Each channel of each pixel is
//     (a (256 - w) + b w + 128) / 256,   w = 256 f / N truncated,
// so frame 0 is A itself, frame N is B itself, and every frame in between lies on the
// straight way from one to the other. A fade of no frames shows A.
class CrossFadeEffect {
public:
    // A fade from `a` to `b`, pictures of one size, over `frames` frames.
    CrossFadeEffect(PicturePtr a, PicturePtr b, int64_t frames);
    // Null when the pictures are missing or their sizes differ, or when the frame
    // picture cannot be made.
    static std::unique_ptr<CrossFadeEffect> make(PicturePtr a, PicturePtr b, int64_t frames);

    int64_t frameCount() const { return frames_; }
    // The picture of frame f (kept within 0 to the frame count). The same picture
    // object every time, redrawn in place.
    const PicturePtr& frame(int64_t f);

    // The weight of B in frame f of n, out of 256.
    static uint32_t weightOf(int64_t f, int64_t n);

private:
    PicturePtr a_;
    PicturePtr b_;
    PicturePtr out_;
    int64_t frames_ = 0;
    int64_t shown_ = -1;
};

// The row loop of the blend, in a plain form and, where the processor has it, an AVX2
// form. Every form gives the same pixels.
namespace crossfade {
struct Loop {
    const char* name;
    // n opaque pixels of a and b blended into out with B's weight w (0 to 256).
    void (*blend)(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t w);
};
// Every form this processor runs, the fastest last.
const std::vector<Loop>& available();
const Loop& best();
// Blends whole pictures of one size into out, row by row.
void blendPictures(Picture& out, const Picture& a, const Picture& b, uint32_t w);
} // namespace crossfade
