// snake_rules.h: the state and rules of one game of snake, free of any drawing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/vector3.h"

struct Model;

constexpr std::int32_t LeftPose = 3;
constexpr std::int32_t RightPose = 4;

struct Apple {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 unused{0.0f, 0.0f, 0.0f};
    std::unique_ptr<Model> model;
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
};
extern PlayState Play;

// Starts a game from the menu: trail, score, length and position reset; Screen = Playing.
void StartNewGame();

// Puts apple i (0..2) at a random whole-unit place in x -300..299, z -150..419.
void PlaceApple(int i);

// The C library's classic generator, seeded with 1: 0..32767.
int GameRandom();
