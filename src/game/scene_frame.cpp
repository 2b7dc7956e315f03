// scene_frame.cpp: blending two play pictures for the frames drawn between rule steps.
#include "game/scene_frame.h"

#include <algorithm>

SceneFramesState SceneFrames;

namespace {

// Exact at both ends, so a picture drawn at a step is the step's own picture.
float Mix(float a, float b, float t)
{
    if (t <= 0.0f)
        return a;
    if (t >= 1.0f)
        return b;
    return a + (b - a) * t;
}

Vector3 Mix(const Vector3& a, const Vector3& b, float t)
{
    return Vector3(Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t));
}

Placement Mix(const Placement& a, const Placement& b, float t)
{
    return Placement{Mix(a.position, b.position, t), Mix(a.rotation, b.rotation, t)};
}

bool SamePlace(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

void BlendSceneFrames(const SceneFrame& from, const SceneFrame& to, float alpha, SceneFrame& out)
{
    const bool nearerIsTo = alpha >= 0.5f;
    out.light = Mix(from.light, to.light, alpha);

    out.camera.x = Mix(from.camera.x, to.camera.x, alpha);
    out.camera.y = Mix(from.camera.y, to.camera.y, alpha);
    out.camera.z = Mix(from.camera.z, to.camera.z, alpha);
    out.camera.pitch = Mix(from.camera.pitch, to.camera.pitch, alpha);
    out.camera.yaw = Mix(from.camera.yaw, to.camera.yaw, alpha);
    out.camera.roll = Mix(from.camera.roll, to.camera.roll, alpha);

    out.head = Mix(from.head, to.head, alpha);
    if (from.headVertices.size() == to.headVertices.size()) {
        out.headVertices.resize(to.headVertices.size());
        for (std::size_t i = 0; i < to.headVertices.size(); ++i)
            out.headVertices[i] = Mix(from.headVertices[i], to.headVertices[i], alpha);
    } else {
        out.headVertices = nearerIsTo ? to.headVertices : from.headVertices;
    }

    out.segments.resize(to.segments.size());
    const std::size_t both = std::min(from.segments.size(), to.segments.size());
    for (std::size_t i = 0; i < both; ++i)
        out.segments[i] = Mix(from.segments[i], to.segments[i], alpha);
    std::copy(to.segments.begin() + static_cast<std::ptrdiff_t>(both), to.segments.end(),
              out.segments.begin() + static_cast<std::ptrdiff_t>(both));
    // A snake that got shorter (a new game) has no business here, but shows `to` if it does.

    for (std::size_t i = 0; i < out.apples.size(); ++i) {
        // An eaten apple jumps to its new place; it does not fly there.
        if (SamePlace(from.apples[i].position, to.apples[i].position))
            out.apples[i] = Mix(from.apples[i], to.apples[i], alpha);
        else
            out.apples[i] = nearerIsTo ? to.apples[i] : from.apples[i];
    }

    out.score = nearerIsTo ? to.score : from.score;
    out.scorePulse = Mix(from.scorePulse, to.scorePulse, alpha);
}
