#include "Figures.h"

#include <cmath>

namespace {

constexpr float kDepth = 8.0f; // a model stands at this depth

Vec lerp(Vec a, Vec b, float t) { return a + (b - a) * t; }

// Where the joints of a standing figure are, in feet, the figure facing the house
// (toward negative depth) with its feet on the deck. Index 0 is the figure's right
// side, which is stage right (negative x); index 1 its left.
struct Pose {
    Vec head{0, 0.02f, 5.3f};
    float headNod = 0; // radians, positive looks up
    float headTurn = 0; // radians, positive turns toward stage left
    float headTilt = 0; // radians, positive leans the head toward stage left
    Vec neckBase{0, 0.04f, 4.72f};
    Vec chest{0, 0.03f, 4.25f};
    Vec waist{0, 0.04f, 3.72f};
    Vec pelvis{0, 0.05f, 3.3f};
    Vec shoulder[2] = {{-0.6f, 0.04f, 4.52f}, {0.6f, 0.04f, 4.52f}};
    Vec elbow[2] = {{-0.76f, 0.1f, 3.53f}, {0.76f, 0.1f, 3.53f}};
    Vec wrist[2] = {{-0.84f, -0.02f, 2.72f}, {0.84f, -0.02f, 2.72f}};
    Vec fingertip[2] = {{-0.87f, -0.06f, 2.12f}, {0.87f, -0.06f, 2.12f}};
    Vec hip[2] = {{-0.29f, 0.04f, 3.18f}, {0.29f, 0.04f, 3.18f}};
    Vec knee[2] = {{-0.28f, 0.0f, 1.74f}, {0.28f, 0.0f, 1.74f}};
    Vec ankle[2] = {{-0.28f, 0.06f, 0.3f}, {0.28f, 0.06f, 0.3f}};
    float footTurn[2] = {-0.12f, 0.12f}; // radians; toes a little apart
};

// The head's frame from its nod, turn and tilt.
Frame headFrame(const Pose& pose)
{
    auto rotate = [](Vec v, Vec axis, float angle) {
        // Rodrigues' rotation of v about a unit axis.
        const float c = std::cos(angle), s = std::sin(angle);
        return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1 - c));
    };
    Frame f;
    for (Vec* axis : {&f.ax, &f.ay, &f.az}) {
        *axis = rotate(*axis, {1, 0, 0}, -pose.headNod);
        *axis = rotate(*axis, {0, 1, 0}, pose.headTilt);
        *axis = rotate(*axis, {0, 0, 1}, pose.headTurn);
    }
    return f;
}

void addHead(Solid& s, const Pose& pose)
{
    const Frame f = headFrame(pose);
    const Vec h = pose.head;
    constexpr float k = 1.07f; // head size against the body
    auto at = [&](float x, float y, float z) { return h + f.toWorld(Vec{x, y, z} * k); };
    auto part = [&](Vec centre, Vec radii) { s.ellipsoid(centre, radii * k, f); };
    part(at(0, 0.04f, 0.03f), {0.245f, 0.3f, 0.3f}); // cranium
    part(at(0, -0.09f, -0.17f), {0.2f, 0.2f, 0.18f}); // jaw
    part(at(0, -0.16f, -0.17f), {0.14f, 0.12f, 0.12f}); // mouth
    part(at(0, -0.17f, -0.3f), {0.085f, 0.08f, 0.065f}); // chin
    part(at(0, -0.2f, 0.06f), {0.2f, 0.09f, 0.06f}); // brow
    part(at(0, -0.27f, -0.06f), {0.038f, 0.06f, 0.085f}); // nose
    for (float side : {-1.0f, 1.0f}) {
        part(at(side * 0.12f, -0.17f, -0.1f), {0.08f, 0.09f, 0.065f}); // cheek
        part(at(side * 0.245f, 0.03f, -0.04f), {0.035f, 0.08f, 0.11f}); // ear
    }
    // Features a shade darker than the skin: lips, eyes, brows.
    s.setTone(0.75f);
    part(at(0, -0.26f, -0.2f), {0.075f, 0.035f, 0.03f}); // lips
    s.setTone(0.45f);
    for (float side : {-1.0f, 1.0f})
        part(at(side * 0.085f, -0.205f, 0.0f), {0.05f, 0.05f, 0.05f}); // eye
    s.setTone(0.5f);
    for (float side : {-1.0f, 1.0f})
        part(at(side * 0.095f, -0.25f, 0.08f), {0.06f, 0.02f, 0.012f}); // eyebrow
    // Dark hair: a cap over the crown with its line across the forehead, falling to
    // the jaw at the sides and gathered into a knot at the back.
    s.setTone(0.4f);
    part(at(0, 0.09f, 0.1f), {0.265f, 0.3f, 0.32f});
    for (float side : {-1.0f, 1.0f})
        part(at(side * 0.2f, 0.08f, -0.08f), {0.1f, 0.23f, 0.25f});
    part(at(0, 0.3f, -0.05f), {0.12f, 0.11f, 0.11f});
    s.setTone(1.0f);
}

void addBody(Solid& s, const Pose& pose)
{
    addHead(s, pose);
    s.limb(pose.neckBase, pose.head + Vec{0, 0.06f, -0.22f}, 0.29f, 0.3f);

    // Torso: ribcage, waist and pelvis overlapping deeply, so that only the waist's
    // curve shows; the line of the shoulders with the slope of the neck; chest and seat.
    s.ellipsoid(pose.chest, {0.46f, 0.29f, 0.5f});
    s.ellipsoid(pose.waist, {0.36f, 0.24f, 0.44f});
    s.ellipsoid(pose.pelvis, {0.49f, 0.3f, 0.42f});
    const Vec yoke = (pose.shoulder[0] + pose.shoulder[1]) * 0.5f + Vec{0, 0.03f, 0.02f};
    s.limb(pose.shoulder[0] + Vec{0, 0.03f, 0}, pose.shoulder[1] + Vec{0, 0.03f, 0}, 0.26f, 0.44f, -0.1f);
    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? -1.0f : 1.0f;
        s.limb(pose.neckBase + Vec{sx * 0.08f, 0.02f, 0.08f}, lerp(yoke, pose.shoulder[side], 0.8f), 0.2f, 0.26f);
        s.sphere(pose.chest + Vec{sx * 0.18f, -0.18f, -0.05f}, 0.14f);
        s.sphere(pose.pelvis + Vec{sx * 0.19f, 0.14f, -0.12f}, 0.24f);
    }

    for (int side = 0; side < 2; ++side) {
        // Arm: shoulder cap, upper arm, forearm, hand.
        s.sphere(pose.shoulder[side], 0.16f);
        s.limb(pose.shoulder[side], pose.elbow[side], 0.28f, 0.29f);
        s.sphere(pose.elbow[side], 0.1f);
        s.limb(pose.elbow[side], pose.wrist[side], 0.23f, 0.21f);
        s.limb(pose.wrist[side], pose.fingertip[side], 0.19f, 0.09f, 0.02f);

        // Leg: the full top of the thigh, thigh, knee, calf with its muscle, ankle, foot.
        s.limb(pose.hip[side] + Vec{0, 0, 0.05f}, lerp(pose.hip[side], pose.knee[side], 0.55f), 0.54f, 0.52f, 0);
        s.limb(pose.hip[side], pose.knee[side], 0.42f, 0.44f);
        s.sphere(pose.knee[side], 0.14f);
        s.limb(pose.knee[side], pose.ankle[side], 0.26f, 0.27f);
        s.limb(lerp(pose.knee[side], pose.ankle[side], 0.08f), lerp(pose.knee[side], pose.ankle[side], 0.6f),
               0.32f, 0.35f, 0);
        s.sphere(pose.ankle[side], 0.1f);
        const Frame foot = Frame::turnedAboutZ(pose.footTurn[side]);
        const Vec heel{pose.ankle[side].x, pose.ankle[side].y, 0.12f};
        s.ellipsoid(heel + foot.toWorld({0, -0.22f, 0}), {0.15f, 0.45f, 0.12f}, foot);
    }
}

ModelPlan figurePlan(const QString& name, const Pose& pose)
{
    ModelPlan plan;
    plan.name = name;
    plan.albedo = 0.72f;
    plan.solid.setBlend(0.16f);
    addBody(plan.solid, pose);
    plan.focus = {0, kDepth, 3.2f};
    plan.beamRadius = 4.2f;
    return plan;
}

// The figure's joints moved to depth 8, where models stand.
Pose onSpot(Pose pose)
{
    const Vec shift{0, kDepth, 0};
    for (Vec* v : {&pose.head, &pose.neckBase, &pose.chest, &pose.waist, &pose.pelvis})
        *v = *v + shift;
    for (int side = 0; side < 2; ++side)
        for (Vec* v : {&pose.shoulder[side], &pose.elbow[side], &pose.wrist[side], &pose.fingertip[side],
                       &pose.hip[side], &pose.knee[side], &pose.ankle[side]})
            *v = *v + shift;
    return pose;
}

ModelPlan sphere()
{
    ModelPlan plan;
    plan.name = QStringLiteral("Sphere");
    plan.albedo = 0.72f;
    const float radius = 2.3f;
    plan.solid.sphere({0, kDepth, radius}, radius);
    plan.focus = {0, kDepth, radius};
    plan.beamRadius = 3.8f;
    return plan;
}

ModelPlan torsa()
{
    return figurePlan(QStringLiteral("Torsa"), onSpot(Pose{}));
}

// Right arm raised high toward stage right, left arm low and open, weight on the left
// leg with the right foot stepping downstage, eyes on the raised hand.
ModelPlan torsaReaching()
{
    Pose p;
    p.headNod = 0.35f;
    p.headTurn = -0.3f;
    p.headTilt = -0.1f;
    p.head = {-0.04f, 0.02f, 5.3f};
    p.shoulder[0] = {-0.6f, 0.04f, 4.58f};
    p.elbow[0] = {-0.92f, -0.2f, 5.45f};
    p.wrist[0] = {-1.22f, -0.36f, 6.18f};
    p.fingertip[0] = {-1.4f, -0.44f, 6.7f};
    p.elbow[1] = {1.22f, 0.12f, 3.82f};
    p.wrist[1] = {1.82f, -0.05f, 3.36f};
    p.fingertip[1] = {2.3f, -0.12f, 3.12f};
    p.pelvis = {0.05f, 0.05f, 3.3f};
    p.hip[0] = {-0.24f, 0.04f, 3.2f};
    p.hip[1] = {0.34f, 0.04f, 3.16f};
    p.knee[0] = {-0.42f, -0.42f, 1.78f};
    p.ankle[0] = {-0.56f, -0.6f, 0.3f};
    p.knee[1] = {0.33f, 0.02f, 1.73f};
    p.ankle[1] = {0.3f, 0.1f, 0.3f};
    p.footTurn[0] = -0.35f;
    p.footTurn[1] = 0.25f;
    return figurePlan(QStringLiteral("Torsa-Reaching"), onSpot(p));
}

// Both arms open wide and lifted, feet apart, chin raised: a welcome or a triumph.
ModelPlan torsaArmsWide()
{
    Pose p;
    p.headNod = 0.15f;
    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? -1.0f : 1.0f;
        p.shoulder[side] = {sx * 0.6f, 0.04f, 4.56f};
        p.elbow[side] = {sx * 1.5f, -0.02f, 4.98f};
        p.wrist[side] = {sx * 2.32f, -0.12f, 5.4f};
        p.fingertip[side] = {sx * 2.82f, -0.18f, 5.62f};
        p.hip[side] = {sx * 0.3f, 0.04f, 3.18f};
        p.knee[side] = {sx * 0.42f, 0.0f, 1.74f};
        p.ankle[side] = {sx * 0.56f, 0.06f, 0.3f};
        p.footTurn[side] = sx * 0.3f;
    }
    return figurePlan(QStringLiteral("Torsa-Arms Wide"), onSpot(p));
}

// Four steps climbing from stage right to stage left, three feet deep, so that the
// house sees their profile.
ModelPlan steps()
{
    ModelPlan plan;
    plan.name = QStringLiteral("Set-Steps");
    plan.albedo = 0.66f;
    // Blocks side by side, each as high as its step: no faces overlap, and the
    // square edges stay crisp.
    plan.solid.setBlend(0.01f);
    const float rise = 0.7f, tread = 1.4f, left = -2.8f;
    for (int k = 1; k <= 4; ++k)
        plan.solid.box({left + (float(k) - 0.5f) * tread, kDepth, rise * float(k) * 0.5f},
                       {tread * 0.5f, 1.5f, rise * float(k) * 0.5f});
    plan.focus = {0, kDepth, 1.4f};
    plan.beamRadius = 4.5f;
    return plan;
}

// A column on a square plinth, with a round base and a simple capital.
ModelPlan column()
{
    ModelPlan plan;
    plan.name = QStringLiteral("Set-Column");
    plan.albedo = 0.7f;
    Solid& s = plan.solid;
    s.setBlend(0.04f);
    s.box({0, kDepth, 0.2f}, {0.8f, 0.8f, 0.2f}); // plinth
    s.cylinder({0, kDepth, 0.5f}, 0.7f, 0.1f); // base
    s.ellipsoid({0, kDepth, 0.64f}, {0.66f, 0.66f, 0.12f});
    s.cylinder({0, kDepth, 3.2f}, 0.5f, 2.55f); // shaft
    s.ellipsoid({0, kDepth, 5.62f}, {0.56f, 0.56f, 0.08f}); // necking
    s.ellipsoid({0, kDepth, 5.8f}, {0.72f, 0.72f, 0.2f}); // echinus
    s.box({0, kDepth, 6.1f}, {0.8f, 0.8f, 0.16f}); // abacus
    plan.focus = {0, kDepth, 3.2f};
    plan.beamRadius = 4.2f;
    return plan;
}

}

std::vector<ModelPlan> bundledModels()
{
    std::vector<ModelPlan> models;
    models.push_back(sphere());
    models.push_back(torsa());
    models.push_back(torsaReaching());
    models.push_back(torsaArmsWide());
    models.push_back(column());
    models.push_back(steps());
    return models;
}

ModelPlan facePortrait()
{
    ModelPlan plan;
    plan.name = QStringLiteral("face");
    plan.albedo = 0.72f;
    plan.solid.setBlend(0.16f);
    addBody(plan.solid, onSpot(Pose{}));
    plan.placement = ModelPlan::Placement::PortraitCorner;
    plan.scale = 74.0f;
    plan.pitchDegrees = 3.0f;
    plan.frame = QRect(0, 0, 75, 100);
    plan.focus = {0, kDepth, 5.1f};
    plan.beamRadius = 1.6f;
    return plan;
}
