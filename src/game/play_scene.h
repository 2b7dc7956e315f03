// play_scene.h: the play screen's picture: light, fog, chase camera, head, body, apples, score.
#pragma once

#include <cstdint>
#include <vector>

#include "model/vector3.h"

// Where one body segment was last placed; segments beyond the 99 models reuse them.
struct SegmentPlacement {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 rotation{0.0f, 0.0f, 0.0f};
};

struct PlaySceneState {
    float BobPhase = 0.0f;        // radians
    float CameraDistance = 0.0f;  // behind the head, recomputed every frame
    Vector3 LightPosition{0.0f, 200.0f, 200.0f};
    std::int32_t HeadAnimPhase = 0;  // 0, 1, 2: idle cycle frame the head leaves
    float HeadAnimT = 0.0f;
    float AppleSpin[2] = {0.0f, 0.0f};  // degrees about x and about y
    float ScorePulse = 0.7f;
    bool ScorePulseFalling = false;

    std::vector<SegmentPlacement> SegmentPlacements;  // by segment number - 1
    std::vector<float> HeadVertices;  // the blended head shape, drawn in place of the loaded one
    bool HeadBlendWarned = false;
    bool ApplesPlaced = false;  // the apple models have been given a place once
};
extern PlaySceneState PlayScene;

// Back to the state at program start (tests and tools).
void ResetPlayScene();

// Positional light 1 at (x, y, z) in eye space, with the scene's grey ambient and diffuse.
void SetUpLight(float x, float y, float z);

// The scene steps of a play frame, in the order RunPlayScreen calls them.
void SceneLightStep();          // light, then its drift
void SceneFogStep();            // white exponential fog
void SceneCameraStep();         // chase camera from the head before its move
void ScenePlaceSegmentsStep();  // body segments on older trail samples
void SceneDrawStep();           // head animation, models, apple spin, score

// Fills PlayScene.HeadVertices with the head's blended first object; false (and one note
// on stderr) when the head frames' first objects differ in size.
bool BlendHeadShape();
