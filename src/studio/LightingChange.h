#pragma once
#include <span>

class LightControl;
class LightingSnapshot;

// What putting a lighting snapshot in place of the present lights changes for a render
// that caches the sum of its unselected lights.
struct LightingChange {
    // Some light differs.
    bool any = false;
    // The selection differs, or a light that is unselected afterwards differs: the
    // cached sum goes out of date.
    bool unselected = false;
};

// Compares each light with the snapshot's values at its number (lights the snapshot
// does not hold are left out), without making a snapshot of the lights.
LightingChange lightingChange(std::span<const LightControl* const> lights, const LightingSnapshot& after);
