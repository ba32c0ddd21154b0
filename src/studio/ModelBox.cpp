/*
 * Rounds a box to the summing block grid and builds a model's box inside the picture frame.
 */
#include "studio/ModelBox.h"

#include "lighting/ModelPictures.h"

#include <algorithm>

ModelBox roundModelBox(ModelBox b)
{
    constexpr int lastColumn = ModelPictures::viewWidth - 1;
    constexpr int lastRow = ModelPictures::viewHeight - 1;
    // Example: left 10, right 20 gives 9 % 4 = 1, so the right edge grows to 23 (12 % 4 = 0); with
    // left 0 and right 299 neither edge can widen, so left moves in to 2 (296 % 4 = 0).
    auto blockWidthOff = [&] { return (b.right - b.left - 1) % 4 != 0; };
    while (blockWidthOff() && b.right < lastColumn)
        ++b.right;
    while (blockWidthOff() && b.left > 0)
        --b.left;
    while (blockWidthOff())
        ++b.left;
    while ((lastRow - b.deck) % 2 != 0 && b.deck > 0)
        --b.deck;
    while ((lastRow - b.deck) % 2 != 0)
        ++b.deck;
    while ((b.top - b.deck - 1) % 2 != 0 && b.top > 0)
        --b.top;
    return b;
}

ModelBox modelBoxOf(const ModelPictures& model, bool mirrored, int deck)
{
    constexpr int w = ModelPictures::viewWidth;
    constexpr int h = ModelPictures::viewHeight;
    const int left = std::clamp(model.getLeft(), 0, w);
    // Width is limited to what remains right of left, so right never passes the frame.
    const int width = std::clamp(model.getWidth(), 0, w - left);
    const int top = std::clamp(model.getTop(), 0, h);
    // Example: left 10, width 50 in 300 gives 240 to 290.
    if (mirrored)
        return {w - left - width, w - left, top, deck};
    return {left, left + width, top, deck};
}
