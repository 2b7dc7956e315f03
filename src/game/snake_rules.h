// snake_rules.h: the state and rules of one game of snake, free of any drawing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/vector3.h"

constexpr std::int32_t LeftPose = 3;
constexpr std::int32_t RightPose = 4;

// Body segments are laid this many trail samples apart.
constexpr int kSegmentSpacing = 10;

// One trail sample, without the vector's vtable: the ring is large.
struct TrailVector {
    float x, y, z;
};

// An apple's place; its model is kept with the other models (ModelSlots::AppleModels).
struct Apple {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 unused{0.0f, 0.0f, 0.0f};
};

struct PlayState {
    Vector3 HeadPosition{0.0f, 0.0f, 0.0f};
    float Heading = 180.0f;
    Vector3 HeadRotation{0.0f, 180.0f, 0.0f};
    std::int32_t SnakeLength = 10;
    std::int32_t Score = 0;
    float GrowthCounter = 0.0f;
    std::int32_t TurnPose = RightPose;
    float TurnBlend = 0.0f;
    std::int64_t TrailIndex = 0;  // play frames of the current game so far
    std::array<Apple, 5> Apples;
    Vector3 MouthPoint{0.0f, 0.0f, 0.0f};

    // The trail is a ring: sample k lives at k % size; read it through TrailPoint and
    // TrailRotation. It holds the last TrailWindow samples, or more once the snake is
    // long enough to reach further back, so a game has no limit in time or length. A
    // snake reaches back 10 x SnakeLength samples, and as it grows it reaches samples it
    // had already left behind: the window keeps them for any snake shorter than
    // TrailWindow / 10 segments (409), and a longer one too unless it grows faster than
    // a segment in 10 frames. Small to start with (96 kB for both rings): the ring grows
    // ahead of the snake, and most games never reach 400 segments.
    std::vector<TrailVector> TrailPoints;
    std::vector<TrailVector> TrailRotations;
    std::int64_t TrailWindow = std::int64_t{1} << 12;  // a power of two

    std::uint32_t RandomState = 1;  // never seeded from the clock: runs repeat
};
extern PlayState Play;

// Back to the state at program start (tests and tools).
void ResetPlayState();

// Starts a game from the menu: trail, score, length and position reset; Screen = Playing.
void StartNewGame();

// Puts apple i (0..2) at a random whole-unit place in x -300..299, z -150..419.
void PlaceApple(int i);

// The C library's classic generator, seeded with 1: 0..32767.
int GameRandom();

// Trail sample k of the current game; samples before its first read as (0, 0, 0).
Vector3 TrailPoint(std::int64_t k);
Vector3 TrailRotation(std::int64_t k);

// The rule steps of a play frame, in the order RunPlayScreen interleaves them with the
// scene. Keys come from IsKeyDown, the time factor from Flow.FrameStep.
void PlayEscapeStep();        // Escape through the shared latch
void PlaySteerStep();         // Left / Right: Heading, TurnPose, TurnBlend
void PlayMoveStep();          // the head advances 2 units
void PlayRecordStep();        // trail sample, score, automatic growth
void PlayAdvanceTrailStep();  // TrailIndex += 1
void PlayMouthStep();         // MouthPoint ahead of the moved head
void PlayEndingSteps();       // bounds, body and obstacles
void PlayAppleStep();         // apples within reach are eaten

// Every rule step of one play frame, without the scene (simulation, tests, soaks).
void RunPlayRules();
