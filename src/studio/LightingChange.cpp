/*
 * Compares the lights with a snapshot light by light, noting whether any light differs and whether
 * the difference reaches the cached sum of unselected lights; it stops at the first light that
 * settles the second question.
 */
#include "studio/LightingChange.h"

#include "lighting/LightControl.h"
#include "lighting/LightingSnapshot.h"

LightingChange lightingChange(std::span<const LightControl* const> lights, const LightingSnapshot& after)
{
    LightingChange change;
    for (const LightControl* lc : lights) {
        if (!lc || !after.holds(lc->num()))
            continue;
        const size_t i = size_t(lc->num());
        const bool same = lc->isHanging() == after.hanging[i] && lc->getLevel() == after.level[i]
            && lc->getFilterColor() == after.filterColor[i] && lc->getColorName() == after.colorName[i]
            && lc->getGobo() == after.gobo[i];
        const bool sameSelection = lc->isSelected() == after.selected[i];
        if (same && sameSelection)
            continue;
        change.any = true;
        // A changed light that stays selected only sets any, since it is outside the cached sum.
        if (!sameSelection || !after.selected[i]) {
            change.unselected = true;
            break; // nothing more to learn
        }
    }
    return change;
}
