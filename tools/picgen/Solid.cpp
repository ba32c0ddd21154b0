#include "Solid.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr float kSeam = 0.08f; // feet

float maxOf(Vec v) { return std::max(v.x, std::max(v.y, v.z)); }

// Whether the ray can come within `radius` of `centre` for t in (tMin, tMax).
bool nearRay(Vec centre, float radius, Vec o, Vec d, float tMin, float tMax)
{
    const Vec oc = centre - o;
    const float dd = dot(d, d);
    float t = dot(oc, d) / dd;
    t = std::clamp(t, tMin, tMax);
    const Vec closest = o + d * t - centre;
    return dot(closest, closest) <= radius * radius;
}

// Both roots of a t^2 + 2 b t + c = 0, or false.
bool roots(float a, float b, float c, float& t0, float& t1)
{
    const float disc = b * b - a * c;
    if (disc < 0 || a <= 0)
        return false;
    const float s = std::sqrt(disc);
    t0 = (-b - s) / a;
    t1 = (-b + s) / a;
    return true;
}

// The first root in (tMin, tMax) of the entry/exit pair, preferring the entry.
bool pick(float t0, float t1, float tMin, float tMax, float& t)
{
    if (t0 > tMin && t0 < tMax) {
        t = t0;
        return true;
    }
    if (t1 > tMin && t1 < tMax) {
        t = t1;
        return true;
    }
    return false;
}

// Grows the sphere (centre, radius) to hold the sphere (c, r).
void enclose(Vec& centre, float& radius, Vec c, float r)
{
    const Vec between = c - centre;
    const float dist = length(between);
    if (dist + r <= radius)
        return;
    if (dist + radius <= r) {
        centre = c;
        radius = r;
        return;
    }
    const float grown = (dist + radius + r) * 0.5f;
    centre = centre + between * ((grown - radius) / dist);
    radius = grown;
}

}

void Solid::add(Part part)
{
    parts_.push_back(part);
    // Parts are added limb by limb, so runs of neighbours make tight groups that a
    // ray can pass over at once.
    if (groups_.empty() || groups_.back().count == kGroupSize)
        groups_.push_back({int(parts_.size()) - 1, 1, part.centre, part.bound});
    else {
        Group& g = groups_.back();
        ++g.count;
        enclose(g.centre, g.radius, part.centre, part.bound);
    }
    if (parts_.size() == 1) {
        boundCentre_ = part.centre;
        boundRadius_ = part.bound;
    } else
        enclose(boundCentre_, boundRadius_, part.centre, part.bound);
}

void Solid::ellipsoid(Vec centre, Vec radii, Frame frame)
{
    add({Kind::Ellipsoid, centre, frame, radii, maxOf(radii), tone_});
}

void Solid::box(Vec centre, Vec halfExtents, Frame frame)
{
    add({Kind::Box, centre, frame, halfExtents, length(halfExtents), tone_});
}

void Solid::cylinder(Vec centre, float radius, float halfHeight, Frame frame)
{
    add({Kind::Cylinder, centre, frame, {radius, radius, halfHeight}, length(Vec{radius, 0, halfHeight}), tone_});
}

void Solid::limb(Vec a, Vec b, float width, float depth, float overlap)
{
    // The limb's local z runs along it; its local x is kept as level as the limb
    // allows, so `width` is its breadth seen from the front.
    Frame f;
    f.az = normalize(b - a);
    const Vec side = std::fabs(f.az.x) < 0.95f ? Vec{1, 0, 0} : Vec{0, 0, 1};
    f.ay = normalize(cross(f.az, side));
    f.ax = cross(f.ay, f.az);
    const float half = length(b - a) * 0.5f + overlap;
    ellipsoid((a + b) * 0.5f, {width * 0.5f, depth * 0.5f, half}, f);
}

bool Solid::hitPart(const Part& part, Vec o, Vec d, float tMin, float tMax, float& t, Vec* normal) const
{
    const Vec lo = part.frame.toLocal(o - part.centre);
    const Vec ld = part.frame.toLocal(d);
    const Vec s = part.size;
    switch (part.kind) {
    case Kind::Ellipsoid: {
        const Vec inv{1.0f / s.x, 1.0f / s.y, 1.0f / s.z};
        const Vec uo = lo.mul(inv), ud = ld.mul(inv);
        float t0, t1;
        if (!roots(dot(ud, ud), dot(uo, ud), dot(uo, uo) - 1.0f, t0, t1) || !pick(t0, t1, tMin, tMax, t))
            return false;
        if (normal) {
            const Vec p = lo + ld * t;
            *normal = normalize(part.frame.toWorld(p.mul(inv).mul(inv)));
        }
        return true;
    }
    case Kind::Box: {
        float tNear = -1e30f, tFar = 1e30f;
        int axisNear = 0, axisFar = 0;
        const float os[3] = {lo.x, lo.y, lo.z}, ds[3] = {ld.x, ld.y, ld.z}, hs[3] = {s.x, s.y, s.z};
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(ds[i]) < 1e-12f) {
                if (os[i] < -hs[i] || os[i] > hs[i])
                    return false;
                continue;
            }
            float ta = (-hs[i] - os[i]) / ds[i], tb = (hs[i] - os[i]) / ds[i];
            if (ta > tb)
                std::swap(ta, tb);
            if (ta > tNear) {
                tNear = ta;
                axisNear = i;
            }
            if (tb < tFar) {
                tFar = tb;
                axisFar = i;
            }
        }
        if (tNear > tFar || !pick(tNear, tFar, tMin, tMax, t))
            return false;
        if (normal) {
            const int axis = t == tNear ? axisNear : axisFar;
            Vec n;
            const float dir = ds[axis] > 0 ? -1.0f : 1.0f;
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = t == tNear ? dir : -dir;
            *normal = part.frame.toWorld(n);
        }
        return true;
    }
    case Kind::Cylinder: {
        const float r = s.x, h = s.z;
        float best = 1e30f;
        Vec bestNormal;
        // The side.
        float t0, t1;
        if (roots(ld.x * ld.x + ld.y * ld.y, lo.x * ld.x + lo.y * ld.y, lo.x * lo.x + lo.y * lo.y - r * r, t0, t1)) {
            for (float tc : {t0, t1}) {
                const float z = lo.z + ld.z * tc;
                if (tc > tMin && tc < tMax && z >= -h && z <= h && tc < best) {
                    best = tc;
                    bestNormal = {lo.x + ld.x * tc, lo.y + ld.y * tc, 0};
                }
            }
        }
        // The flat caps.
        if (std::fabs(ld.z) > 1e-12f) {
            for (float zc : {-h, h}) {
                const float tc = (zc - lo.z) / ld.z;
                const float x = lo.x + ld.x * tc, y = lo.y + ld.y * tc;
                if (tc > tMin && tc < tMax && x * x + y * y <= r * r && tc < best) {
                    best = tc;
                    bestNormal = {0, 0, zc};
                }
            }
        }
        if (best >= 1e30f)
            return false;
        t = best;
        if (normal)
            *normal = normalize(part.frame.toWorld(bestNormal));
        return true;
    }
    }
    return false;
}

bool Solid::firstHit(Vec o, Vec d, float tMin, float tMax, Hit& hit) const
{
    if (!nearRay(boundCentre_, boundRadius_, o, d, tMin, tMax))
        return false;
    bool found = false;
    for (const Group& g : groups_) {
        if (!nearRay(g.centre, g.radius, o, d, tMin, tMax))
            continue;
        for (int i = g.first; i < g.first + g.count; ++i) {
            const Part& part = parts_[size_t(i)];
            if (!nearRay(part.centre, part.bound, o, d, tMin, tMax))
                continue;
            float t;
            Vec normal;
            if (hitPart(part, o, d, tMin, tMax, t, &normal)) {
                tMax = t;
                hit.t = t;
                hit.normal = normal;
                hit.part = i;
                found = true;
            }
        }
    }
    return found;
}

bool Solid::blocked(Vec o, Vec d, float tMax, int& hint) const
{
    // A ray leaving the surface in the crease where two parts meet runs through the
    // neighbouring part at once; the first inch is ignored so that the seam does not
    // shade itself (the smoothed shading pretends the crease is filled anyway).
    const float tMin = kSeam / length(d);
    if (!nearRay(boundCentre_, boundRadius_, o, d, tMin, tMax))
        return false;
    auto blocks = [&](int i) {
        const Part& part = parts_[size_t(i)];
        float t;
        return nearRay(part.centre, part.bound, o, d, tMin, tMax) && hitPart(part, o, d, tMin, tMax, t, nullptr);
    };
    if (hint >= 0 && blocks(hint))
        return true;
    for (const Group& g : groups_) {
        if (!nearRay(g.centre, g.radius, o, d, tMin, tMax))
            continue;
        for (int i = g.first; i < g.first + g.count; ++i)
            if (i != hint && blocks(i)) {
                hint = i;
                return true;
            }
    }
    return false;
}

float Solid::distance(const Part& part, Vec p) const
{
    const Vec l = part.frame.toLocal(p - part.centre);
    const Vec s = part.size;
    switch (part.kind) {
    case Kind::Ellipsoid: {
        // A close bound of the distance to an ellipsoid, exact on the surface's normal.
        const float k0 = length(Vec{l.x / s.x, l.y / s.y, l.z / s.z});
        const float k1 = length(Vec{l.x / (s.x * s.x), l.y / (s.y * s.y), l.z / (s.z * s.z)});
        return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -maxOf(s);
    }
    case Kind::Box: {
        const Vec q{std::fabs(l.x) - s.x, std::fabs(l.y) - s.y, std::fabs(l.z) - s.z};
        const Vec outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)};
        return length(outside) + std::min(maxOf(q), 0.0f);
    }
    case Kind::Cylinder: {
        const float dr = std::sqrt(l.x * l.x + l.y * l.y) - s.x, dz = std::fabs(l.z) - s.z;
        const float ox = std::max(dr, 0.0f), oz = std::max(dz, 0.0f);
        return std::min(std::max(dr, dz), 0.0f) + std::sqrt(ox * ox + oz * oz);
    }
    }
    return 1e30f;
}

float Solid::smoothDistance(Vec p, const std::vector<int>& near) const
{
    // Polynomial smooth minimum: the union rounded over `blend_` feet. Folding the
    // distances nearest first makes the result independent of the order in which
    // the parts were added, so a symmetric figure shades symmetrically.
    float ds[16];
    const size_t n = std::min(near.size(), std::size(ds));
    for (size_t k = 0; k < n; ++k)
        ds[k] = distance(parts_[size_t(near[k])], p);
    std::sort(ds, ds + n);
    float d = 1e30f;
    for (size_t k = 0; k < n; ++k) {
        const float h = std::max(blend_ - std::fabs(d - ds[k]), 0.0f) / blend_;
        d = std::min(d, ds[k]) - h * h * blend_ * 0.25f;
    }
    return d;
}

Vec Solid::shadingNormal(Vec p, const Hit& hit) const
{
    // Only parts within the blend distance bend the normal; elsewhere the part's
    // own normal is exact.
    std::vector<int> near;
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (int(i) == hit.part) {
            near.push_back(int(i));
            continue;
        }
        const Vec off = p - parts_[i].centre;
        const float reach = parts_[i].bound + blend_;
        if (dot(off, off) < reach * reach && distance(parts_[i], p) < blend_)
            near.push_back(int(i));
    }
    if (near.size() < 2)
        return hit.normal;
    const float e = 0.004f;
    const Vec g{smoothDistance(p + Vec{e, 0, 0}, near) - smoothDistance(p - Vec{e, 0, 0}, near),
                smoothDistance(p + Vec{0, e, 0}, near) - smoothDistance(p - Vec{0, e, 0}, near),
                smoothDistance(p + Vec{0, 0, e}, near) - smoothDistance(p - Vec{0, 0, e}, near)};
    const Vec n = normalize(g);
    // Never turn the normal away from the surface that was actually hit.
    return dot(n, hit.normal) > 0.05f ? n : hit.normal;
}
