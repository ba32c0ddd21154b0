#pragma once
#include <cmath>

// Small 3-D vector in feet. Axes follow the theatre: x lateral (negative toward
// stage right), y depth (positive upstage), z height above the deck.
struct Vec {
    float x = 0, y = 0, z = 0;

    constexpr Vec() = default;
    constexpr Vec(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec operator-(Vec o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec operator-() const { return {-x, -y, -z}; }
    constexpr Vec operator*(float k) const { return {x * k, y * k, z * k}; }
    constexpr Vec mul(Vec o) const { return {x * o.x, y * o.y, z * o.z}; }
};

constexpr float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec a) { return std::sqrt(dot(a, a)); }
inline Vec normalize(Vec a)
{
    const float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec{0, 0, 1};
}

// An orthonormal frame: the columns are the local x, y and z axes in world space.
struct Frame {
    Vec ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};

    Vec toLocal(Vec v) const { return {dot(v, ax), dot(v, ay), dot(v, az)}; }
    Vec toWorld(Vec v) const { return ax * v.x + ay * v.y + az * v.z; }

    // A frame turned by `angle` radians about the world z axis.
    static Frame turnedAboutZ(float angle)
    {
        Frame f;
        const float c = std::cos(angle), s = std::sin(angle);
        f.ax = {c, s, 0};
        f.ay = {-s, c, 0};
        return f;
    }
};
