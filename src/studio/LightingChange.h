#pragma once
class studioSetup;

// What putting one lighting snapshot in place of another changes for a render that
// caches the sum of its unselected lights.
struct LightingChange {
    // Some light differs.
    bool any = false;
    // The selection differs, or a light that is unselected afterwards differs: the
    // cached sum goes out of date.
    bool unselected = false;
};

// Compares the lights of two snapshots of the same size, position by position.
LightingChange lightingChange(const studioSetup& before, const studioSetup& after);
