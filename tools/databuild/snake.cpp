// snake.cpp: the snake's head in its five poses and one body segment.
#include <algorithm>
#include <cmath>

#include "atlas.h"
#include "models.h"
#include "raster.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Linear interpolation in a table of (t, value) keys, t ascending.
float Lookup(const std::vector<std::pair<float, float>>& keys, float t)
{
    if (t <= keys.front().first) return keys.front().second;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            const float f = (t - keys[i - 1].first) / (keys[i].first - keys[i - 1].first);
            return keys[i - 1].second + (keys[i].second - keys[i - 1].second) * f;
        }
    return keys.back().second;
}

// The head runs from z = +48 (the back, hidden in the first body segment) to the snout at
// z = -56; t goes from back to front.
constexpr float kHeadBack = 48.0f, kHeadFront = -56.0f;
float HeadZ(float t) { return kHeadBack + (kHeadFront - kHeadBack) * t; }
// Wider and taller than the body (half width 16), and held up, so that the chase camera
// sees the head stand out above the first segments.
const std::vector<std::pair<float, float>> kHalfWidth = {
    {0, 0}, {0.03f, 10}, {0.08f, 15}, {0.15f, 19}, {0.27f, 23}, {0.38f, 24}, {0.52f, 22.5f},
    {0.66f, 19}, {0.8f, 14.5f}, {0.9f, 11}, {0.96f, 7}, {1, 0}};
const std::vector<std::pair<float, float>> kHalfHeight = {
    {0, 0}, {0.03f, 8}, {0.08f, 11}, {0.15f, 13.5f}, {0.3f, 15}, {0.45f, 15}, {0.6f, 12.5f},
    {0.75f, 10}, {0.88f, 7.5f}, {0.96f, 5}, {1, 0}};
const std::vector<std::pair<float, float>> kCentreY = {
    {0, 1}, {0.15f, 3}, {0.4f, 5}, {0.7f, 4}, {0.9f, 1.5f}, {1, 0}};

// The cranium: everything above the lower jaw. u runs around (belly at 0 and 1, the top
// at 0.5), v along the head within the scales part of the picture.
void AddCranium(Mesh& mesh)
{
    AddSurface(
        mesh, 28, 24,
        [](float s, float t) {
            const float a = -kPi / 2 + 2 * kPi * s;  // from the belly round by the right side
            const float c = std::cos(a), sn = std::sin(a);
            // A slightly boxy section: flatter on top than an ellipse.
            const float x = std::copysign(std::pow(std::fabs(c), 0.8f), c) * Lookup(kHalfWidth, t);
            const float y = Lookup(kCentreY, t) + std::copysign(std::pow(std::fabs(sn), 0.9f), sn) * Lookup(kHalfHeight, t);
            return Vec3{x, y, HeadZ(t)};
        },
        [](float s, float t) { return Vec2{s, t * atlas::kHeadScalesV}; },
        /*flip=*/true);
}

// The lower jaw, under the front of the cranium: pink on its upper face (the inside of
// the mouth), belly-coloured below.
void AddJaw(Mesh& mesh)
{
    const int first = static_cast<int>(mesh.positions.size());
    AddSurface(
        mesh, 16, 14,
        [](float s, float t) {
            const float tt = 0.3f + 0.68f * t;  // from behind the eyes to just short of the snout
            const float a = -kPi / 2 + 2 * kPi * s;
            const float x = std::cos(a) * Lookup(kHalfWidth, tt) * 0.88f;
            const float y = -9.5f + std::sin(a) * 4.5f * std::min(1.0f, (1.0f - t) * 6 + 0.2f);
            return Vec3{x, y, HeadZ(tt)};
        },
        [](float s, float t) { return Vec2{s, (0.3f + 0.68f * t) * atlas::kHeadScalesV}; },
        /*flip=*/true);
    // The middle of the jaw's upper face is the mouth's lining; its rim stays skin.
    for (std::size_t i = first; i < mesh.positions.size(); ++i) {
        const Vec3 p = mesh.positions[i];
        const float t = (HeadZ(0.3f) - p.z) / (HeadZ(0.3f) - HeadZ(0.98f));
        const float halfWidth = Lookup(kHalfWidth, 0.3f + 0.68f * t) * 0.88f;
        if (p.y > -8.0f && std::fabs(p.x) < halfWidth * 0.75f) mesh.uvs[i] = atlas::kMouthCentre;
    }
}

// A small sphere whose picture (the eye) looks along `facing`.
void AddEye(Mesh& mesh, Vec3 centre, Vec3 facing, float radius)
{
    const Vec3 f = Normalised(facing);
    const Vec3 side = Normalised(Cross(f, Vec3{0, 1, 0}));
    const Vec3 up = Cross(side, f);
    const int first = static_cast<int>(mesh.positions.size());
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= 8; ++k) {
        const float a = -kPi / 2 + kPi * k / 8;
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    profile.front().radius = profile.back().radius = 0;
    AddLathe(mesh, profile, 12, {0, 0}, {1, 1});
    for (std::size_t i = first; i < mesh.positions.size(); ++i) {
        // The lathe's axis is y; turn it to `facing` and map the eye picture flat along it.
        const Vec3 p = mesh.positions[i];
        const Vec3 turned = side * p.x + f * p.y + up * p.z;
        mesh.positions[i] = centre + turned;
        mesh.uvs[i] = {atlas::kEyeCentre.u + Dot(turned, side) / radius * atlas::kEyeRadius,
                       atlas::kEyeCentre.v - Dot(turned, up) / radius * atlas::kEyeRadius};
    }
}

// The forked tongue: a stem `length` long from inside the mouth, and two prongs.
void AddTongue(Mesh& mesh, float length, float lift, float spread)
{
    const int first = static_cast<int>(mesh.positions.size());
    const Vec3 root{0, -7.5f, -26};
    auto addStick = [&](Vec3 from, float yaw, float pitch, float len, float width) {
        Mesh stick;
        AddBox(stick, {-width / 2, -0.7f, -len}, {width / 2, 0.7f, 0}, {0, 0}, {1, 1});
        stick.Transform([&](Vec3 p) { return from + RotateY(RotateX(p, pitch), yaw); });
        mesh.Append(stick);
        return from + RotateY(RotateX(Vec3{0, 0, -len}, pitch), yaw);
    };
    const Vec3 tip = addStick(root, 0, lift, length, 2.6f);
    addStick(tip, spread, lift * 1.5f, 9, 1.6f);
    addStick(tip, -spread, lift * 1.5f, 9, 1.6f);
    for (std::size_t i = first; i < mesh.uvs.size(); ++i) mesh.uvs[i] = atlas::kTongueCentre;
}

struct PoseParameters {
    float craniumLift;  // degrees the upper head tips up about the jaw's hinge
    float tongueLength, tongueLift, tongueSpread;
    float bend;         // degrees the front of the head swings to the left (negative: right)
};

PoseParameters ParametersOf(HeadPose pose)
{
    switch (pose) {
    case HeadPose::Idle0: return {0.0f, 4, 0, 12, 0};
    case HeadPose::Idle1: return {5.0f, 38, 8, 22, 0};
    case HeadPose::Idle2: return {2.5f, 24, -6, 16, 0};
    case HeadPose::TurnLeft: return {2.0f, 14, 0, 14, 28};
    case HeadPose::TurnRight: return {2.0f, 14, 0, 14, -28};
    }
    return {};
}

}  // namespace

std::vector<Mesh> BuildHeadMeshes(HeadPose pose)
{
    const PoseParameters p = ParametersOf(pose);
    Mesh head{"head", "snakehead", {}, {}, {}};

    Mesh upper;
    AddCranium(upper);
    AddEye(upper, {16.5f, 12.0f, -10}, {1, 0.55f, -0.45f}, 6.5f);
    AddEye(upper, {-16.5f, 12.0f, -10}, {-1, 0.55f, -0.45f}, 6.5f);
    // The upper head tips up about a hinge behind the eyes, more the further forward.
    const Vec3 hinge{0, -8, 22};
    upper.Transform([&](Vec3 v) {
        const float weight = SmoothStep(30.0f, 10.0f, v.z);
        return hinge + RotateX(v - hinge, p.craniumLift * weight);
    });
    head.Append(upper);

    Mesh lower;
    AddJaw(lower);
    AddTongue(lower, p.tongueLength, p.tongueLift, p.tongueSpread);
    head.Append(lower);

    // A turn bends the head progressively from the neck to the snout.
    head.Transform([&](Vec3 v) {
        const float pivotZ = 40.0f;
        const float amount = std::clamp((pivotZ - v.z) / 100.0f, 0.0f, 1.0f);
        const Vec3 local{v.x, v.y, v.z - pivotZ};
        const Vec3 turned = RotateY(local, p.bend * amount);
        return Vec3{turned.x, turned.y, turned.z + pivotZ};
    });
    return {head};
}

tds::Scene BuildHead(HeadPose pose)
{
    tds::Scene scene;
    scene.materials = {MakeMaterial("snakehead", 255, 255, 255, "snakehead.jpg")};
    for (const Mesh& m : BuildHeadMeshes(pose)) scene.objects.push_back(ToObject(m));
    return scene;
}

tds::Scene BuildSegment()
{
    tds::Scene scene;
    scene.materials = {MakeMaterial("snakeskin", 255, 255, 255, "snakeskin.jpg")};
    Mesh body{"segment", "snakeskin", {}, {}, {}};
    // An egg-shaped section of body, a little longer than wide, resting on the floor;
    // neighbours 20 units apart overlap into one body.
    AddSurface(
        body, 20, 12,
        [](float s, float t) {
            const float a = -kPi / 2 + 2 * kPi * s;
            const float along = 2 * t - 1;  // -1 at the back, 1 at the front
            const float round = std::sqrt(std::max(0.0f, 1 - along * along));
            return Vec3{std::cos(a) * 16.0f * round, -1.0f + std::sin(a) * 14.0f * round, -19.0f * along};
        },
        [](float s, float t) { return Vec2{s, t}; },
        /*flip=*/true);
    scene.objects.push_back(ToObject(body));
    return scene;
}
