// play_screen.cpp: one frame of play: the rule steps and the scene steps in their fixed order.
#include "game/play_scene.h"
#include "game/screens.h"
#include "game/snake_rules.h"

// The scene depends on this order: the camera follows the head before it moves, and the
// segments are placed right after the newest trail sample is written.
void RunPlayScreen()
{
    PlayEscapeStep();
    SceneLightStep();
    PlaySteerStep();
    SceneFogStep();
    SceneCameraStep();
    PlayMoveStep();
    PlayRecordStep();
    ScenePlaceSegmentsStep();
    PlayAdvanceTrailStep();
    PlayMouthStep();
    PlayEndingSteps();
    PlayAppleStep();
    SceneDrawStep();
}
