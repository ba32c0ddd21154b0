#pragma once
#include "Vec.h"

#include <vector>

// A figure built from a few simple solids: ellipsoids, boxes and capped cylinders,
// each placed with its own frame. Rays meet the plain union of the parts,
// so what the camera sees and what casts a shadow are the same geometry; only the
// shading normal is taken from a smoothed union, to soften the creases where parts meet.
class Solid {
public:
    enum class Kind { Ellipsoid, Box, Cylinder };

    struct Part {
        Kind kind = Kind::Ellipsoid;
        Vec centre;
        Frame frame;
        // Ellipsoid: the three radii. Box: the half extents. Cylinder: the radius in
        // x (and y), half the height along z.
        Vec size;
        float bound = 0; // radius of a sphere about the centre holding the part
        float tone = 1; // how much of the figure's albedo this part has (hair is darker)
    };

    struct Hit {
        float t = 0;
        Vec normal; // outward normal of the part that was hit
        int part = -1;
    };

    void ellipsoid(Vec centre, Vec radii, Frame frame = {});
    void sphere(Vec centre, float radius) { ellipsoid(centre, {radius, radius, radius}); }
    void box(Vec centre, Vec halfExtents, Frame frame = {});
    void cylinder(Vec centre, float radius, float halfHeight, Frame frame = {});
    // A limb: an ellipsoid reaching from a to b (a little past both ends, so that
    // neighbouring limbs overlap at the joint), `width` and `depth` thick.
    void limb(Vec a, Vec b, float width, float depth, float overlap = 0.04f);

    // The tone of the parts added from now on, 1 being the figure's own.
    void setTone(float tone) { tone_ = tone; }
    // How far the smoothed union reaches across the seam between two parts.
    void setBlend(float feet) { blend_ = feet; }

    const std::vector<Part>& parts() const { return parts_; }
    bool empty() const { return parts_.empty(); }

    // The nearest point of the union along o + t d with t in (tMin, tMax); d need not
    // be of unit length.
    bool firstHit(Vec o, Vec d, float tMin, float tMax, Hit& hit) const;
    // Whether anything of the union lies on o + t d for t in (0, tMax), ignoring the
    // first inch. `hint` is the part that blocked the last ray; it is tried first.
    bool blocked(Vec o, Vec d, float tMax, int& hint) const;
    // The shading normal at a surface point found by firstHit.
    Vec shadingNormal(Vec p, const Hit& hit) const;

    // A sphere holding the whole union.
    Vec boundCentre() const { return boundCentre_; }
    float boundRadius() const { return boundRadius_; }

private:
    void add(Part part);
    bool hitPart(const Part& part, Vec o, Vec d, float tMin, float tMax, float& t, Vec* normal) const;
    float distance(const Part& part, Vec p) const;
    float smoothDistance(Vec p, const std::vector<int>& near) const;

    struct Group {
        int first = 0, count = 0;
        Vec centre;
        float radius = 0;
    };
    static constexpr int kGroupSize = 6;

    std::vector<Part> parts_;
    std::vector<Group> groups_; // consecutive parts under one bounding sphere
    float blend_ = 0.12f;
    float tone_ = 1;
    Vec boundCentre_;
    float boundRadius_ = 0;
};
