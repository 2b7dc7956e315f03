// scene_frame.h: everything one picture of play shows, so a picture can be drawn again
// between two rule steps, blended from the last two.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/camera_pose.h"
#include "model/vector3.h"

// A model's place and turn (degrees about x, y, z) in one picture.
struct Placement {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 rotation{0.0f, 0.0f, 0.0f};
};

// What the play screen drew (or would draw) at the end of one rule step.
struct SceneFrame {
    Vector3 light{0.0f, 0.0f, 0.0f};  // eye-space position of light 1
    CameraPoseState camera;
    Placement head;
    std::vector<float> headVertices;  // blended first object; empty: drawn as loaded
    std::vector<Placement> segments;  // segment i - 1 for i = 1 .. snake length
    std::array<Placement, 3> apples;
    std::int32_t score = 0;
    float scorePulse = 0.0f;
};

// The picture a fraction `alpha` of the way from `from` to `to`: 0 gives `from`, 1 gives
// `to`, each exactly. Places, turns, the camera, the light, the head's shape and the score
// label's pulse move in a straight line; what cannot be halfway (the score, an apple that
// was eaten and put elsewhere, a segment that did not exist yet) is taken from the nearer
// picture, or from `to` where `from` has nothing. `out` keeps its buffers between calls.
void BlendSceneFrames(const SceneFrame& from, const SceneFrame& to, float alpha, SceneFrame& out);

// The state of the frames drawn between steps, beside the scene's own.
struct SceneFramesState {
    SceneFrame previous;  // the step before the last
    SceneFrame latest;    // the last step's
    SceneFrame blended;   // scratch for the picture in between
    // Whether `previous` is the play step right before `latest` in the same game; when
    // not, there is nothing to move from and the pictures in between show `latest`.
    bool previousValid = false;
    std::uint64_t steps = 0;        // running steps of any screen so far
    std::uint64_t latestStep = 0;   // the step `latest` was taken in
    std::int64_t latestTrail = -1;  // its trail index (-1: none yet); one play step adds one
    // Classic play draws every step as it runs; smooth play leaves the drawing to the
    // pictures in between, which would draw over it anyway.
    bool stepsDraw = true;
};
extern SceneFramesState SceneFrames;
