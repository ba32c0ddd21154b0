#pragma once
#include "pixels/Picture.h"

#include <QRect>
#include <vector>

// Adds src to dest, channel by channel with sums above 255 held at 255, over the
// rectangle left..right, top..bottom walked in blocks of 4 x 2 pixels: blocks start
// at x = left, left + 4, ... while x <= right - 1 and y = top, top + 2, ... while
// y <= bottom - 1, so the last block may reach 3 columns past right - 1 and one row
// past bottom - 1. Pixels outside either picture are neither read nor written.
void addPicture(Picture& dest, const Picture& src, int left, int right, int top, int bottom);

// Adds `count` pictures to dest over the same rectangle, with the same result as
// addPicture with each in turn (a held sum stays held, so the order does not matter),
// but reading dest and each source once.
void addPictures(Picture& dest, const Picture* const* srcs, int count, int left, int right, int top, int bottom);

// The pixels addPicture reaches for that rectangle in pictures of width x height:
// whole blocks, clipped to the picture. Empty when it reaches none.
QRect blockCover(int left, int right, int top, int bottom, int width, int height);

// Saturating add of n pixels of src onto dest (both 0xFFRRGGBB).
void addPixelsSaturated(uint32_t* dest, const uint32_t* src, int n);

// The row loops of the sums, in each form this processor runs (a plain one and,
// where the processor has it, an AVX2 one), the fastest last. Every form gives the
// same sums; the pictures use the last.
struct RowAdder {
    const char* name;
    // Adds the rows srcs[0 .. count-1], n pixels each, onto dest.
    void (*add)(uint32_t* dest, const uint32_t* const* srcs, int count, int n);
    // Stores the sum of base (opaque black when null; it may be dest itself) and the
    // rows srcs into dest.
    void (*sum)(uint32_t* dest, const uint32_t* base, const uint32_t* const* srcs, int count, int n);
};
const std::vector<RowAdder>& rowAdders();
