#pragma once
#include "platform/Picture.h"

// Adds src to dest, channel by channel with sums above 255 held at 255, over the
// rectangle left..right, top..bottom walked in blocks of 4 x 2 pixels: blocks start
// at x = left, left + 4, ... while x <= right - 1 and y = top, top + 2, ... while
// y <= bottom - 1, so the last block may reach 3 columns past right - 1 and one row
// past bottom - 1. Pixels outside either picture are neither read nor written.
void addPicture(Picture& dest, const Picture& src, int left, int right, int top, int bottom);

// Saturating add of n pixels of src onto dest (both 0xFFRRGGBB).
void addPixelsSaturated(uint32_t* dest, const uint32_t* src, int n);
