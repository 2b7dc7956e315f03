// play_scene.h: the play screen's picture: light, fog, chase camera, head, body, apples, score.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/scene_frame.h"
#include "model/vector3.h"

// Where one body segment was last placed; segments beyond the 99 models reuse them.
using SegmentPlacement = Placement;

struct PlaySceneState {
    float BobPhase = 0.0f;        // radians
    float CameraDistance = 0.0f;  // behind the head, recomputed every frame
    Vector3 LightPosition{0.0f, 200.0f, 200.0f};
    Vector3 FrameLight{0.0f, 0.0f, 0.0f};  // where this frame's light was set, before the drift
    std::int32_t HeadAnimPhase = 0;  // 0, 1, 2: idle cycle frame the head leaves
    float HeadAnimT = 0.0f;
    float AppleSpin[2] = {0.0f, 0.0f};  // degrees about x and about y
    float ScorePulse = 0.7f;
    bool ScorePulseFalling = false;

    std::vector<SegmentPlacement> SegmentPlacements;  // by segment number - 1
    std::vector<float> HeadVertices;  // the blended head shape, drawn in place of the loaded one
    bool HeadBlendWarned = false;
    bool ApplesPlaced = false;  // the apple models have been given a place once
    std::array<Placement, 3> ApplePlacements;  // what the apple models show next
};
extern PlaySceneState PlayScene;

// Back to the state at program start, frames in between included (tests and tools).
void ResetPlayScene();

// Positional light 1 at (x, y, z) in eye space, with the scene's grey ambient and diffuse.
void SetUpLight(float x, float y, float z);

// The scene steps of a play frame, in the order RunPlayScreen calls them.
void SceneLightStep();          // light, then its drift
void SceneFogStep();            // white exponential fog
void SceneCameraStep();         // chase camera from the head before its move
void ScenePlaceSegmentsStep();  // body segments on older trail samples
void SceneDrawStep();           // head animation, models, apple spin, score

// Draws one picture of play: light, fog and every model and text, from the picture's
// record alone (the rules' state is not read). The buffers must be cleared and the
// modelview matrix the identity.
void DrawSceneFrame(const SceneFrame& frame);

// The picture `alpha` (0..1) of the way from the play step before the last one to the
// last one, drawn from a cleared frame; at 1 it is exactly the last step's picture, at 0
// the one before. False, and nothing drawn, when the last step was not a play step.
bool DrawSceneBetweenSteps(float alpha);

// Fills PlayScene.HeadVertices with the head's blended first object; false (and one note
// in the log) when the head frames' first objects differ in size.
bool BlendHeadShape();
