#include "studio/LightingChange.h"

#include "lighting/studioSetup.h"

#include <algorithm>

LightingChange lightingChange(const studioSetup& before, const studioSetup& after)
{
    LightingChange change;
    const size_t n = std::min(before.hanging.size(), after.hanging.size());
    for (size_t i = 1; i < n; ++i) {
        const bool same = before.hanging[i] == after.hanging[i] && before.level[i] == after.level[i]
            && before.filterColor[i] == after.filterColor[i] && before.colorName[i] == after.colorName[i]
            && before.gobo[i] == after.gobo[i];
        const bool sameSelection = before.selected[i] == after.selected[i];
        if (same && sameSelection)
            continue;
        change.any = true;
        if (!sameSelection || !after.selected[i]) {
            change.unselected = true;
            break; // nothing more to learn
        }
    }
    return change;
}
