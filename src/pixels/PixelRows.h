#pragma once
#include "pixels/Picture.h"

#include <cstdint>
#include <vector>

// The row loops of unscaled picture drawing, in a plain form and, on processors that
// have it, an AVX2 form. Every form gives the same pixels.
namespace pixelrows {

// One pixel drawn through its mask pixel: a = 255 - the mask's grey; all of src at
// a = 255, nothing at a = 0, else the blend. The result is opaque.
inline void drawThroughMask(uint32_t& dst, uint32_t src, uint32_t mask)
{
    const uint32_t a = 255u - Picture::greyOf(mask);
    if (a == 255u) {
        dst = src | 0xFF000000u;
    } else if (a != 0u) {
        const uint32_t d = dst;
        dst = 0xFF000000u | (Picture::blendChannel((src >> 16) & 0xFF, (d >> 16) & 0xFF, a) << 16)
            | (Picture::blendChannel((src >> 8) & 0xFF, (d >> 8) & 0xFF, a) << 8)
            | Picture::blendChannel(src & 0xFF, d & 0xFF, a);
    }
}

struct Loops {
    const char* name;
    // n pixels of src, made opaque.
    void (*copyOpaque)(uint32_t* dst, const uint32_t* src, int n);
    // n pixels of src drawn through n mask pixels.
    void (*throughMask)(uint32_t* dst, const uint32_t* src, const uint32_t* mask, int n);
    // The same drawn over `under` (opaque black when null) instead of over dst, which
    // is only written; under may be dst itself.
    void (*throughMaskOnto)(uint32_t* dst, const uint32_t* src, const uint32_t* under, const uint32_t* mask, int n);
};

// Every form this processor runs, the fastest last.
const std::vector<Loops>& available();
// The fastest form.
const Loops& best();

} // namespace pixelrows
