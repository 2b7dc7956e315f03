// models.h: the game's 3DS models as scenes for the 3DS writer.
#pragma once

#include <string>
#include <vector>

#include "mesh.h"
#include "tds_writer.h"

// The floor's top; the snake, the apples and the obstacles stand on it. The rules keep
// every position at y = 0, so this is where bodies of radius 15 centred there rest.
constexpr float kFloorY = -15.0f;

// Arena walls, placed so that the mouth (60 units ahead of the head) meets a wall just
// as the head crosses the matching bound (x -370 / 300, z -150 / 420).
constexpr float kWallWest = -430.0f, kWallEast = 360.0f, kWallSouth = -210.0f, kWallNorth = 480.0f;

// The six obstacle points of the rules, in their order.
struct FloorPoint {
    float x, z;
};
constexpr FloorPoint kObstaclePoints[6] = {{65, 95}, {-60, -30}, {-230, 32}, {230, 100}, {100, 390}, {-125, 285}};

// The snake head frames: 0..2 the idle cycle, 3 the left-turn pose, 4 the right-turn pose.
enum class HeadPose { Idle0, Idle1, Idle2, TurnLeft, TurnRight };

tds::Object ToObject(const Mesh& mesh);
tds::Material MakeMaterial(const std::string& name, unsigned r, unsigned g, unsigned b,
                           const std::string& textureFile);

tds::Scene BuildHouse();
std::vector<Mesh> BuildHeadMeshes(HeadPose pose);  // the first is the blended head
tds::Scene BuildHead(HeadPose pose);
tds::Scene BuildSegment();
tds::Scene BuildApple();
