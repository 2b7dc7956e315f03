// house.cpp: the arena, a living room seen from the chase camera.
#include <algorithm>
#include <cmath>

#include "models.h"

namespace {

constexpr float kWallTop = 285.0f;  // above anything the camera (200 over the head) sees

// A wall's inner face as a grid: from (a) to (b) along the floor, front towards the
// room. u counts 128 units per texture width, v runs from the top (0) to the floor (1).
void AddWall(Mesh& mesh, Vec3 a, Vec3 b)
{
    const float length = Length(b - a);
    const int columns = std::max(1, static_cast<int>(length / 60.0f));
    AddSurface(
        mesh, columns, 5,
        [&](float s, float t) { return a + (b - a) * s + Vec3{0, kFloorY + (kWallTop - kFloorY) * t, 0}; },
        [&](float s, float t) { return Vec2{s * length / 128.0f, 1.0f - t}; });
}

// A picture hung flat on a wall: corners from (a) to (b) along the wall at the bottom,
// `height` tall, the whole texture on it; front towards the room like the wall's.
void AddPanel(Mesh& mesh, Vec3 a, Vec3 b, float height)
{
    AddSurface(
        mesh, 2, 2, [&](float s, float t) { return a + (b - a) * s + Vec3{0, height * t, 0}; },
        [&](float s, float t) { return Vec2{s, 1.0f - t}; });
}

Mesh Pedestals()
{
    Mesh mesh{"pedestals", "marble", {}, {}, {}};
    const std::vector<ProfilePoint> profile = {
        {0, kFloorY},      {18, kFloorY},    {18, kFloorY + 6}, {15.5f, kFloorY + 8}, {14, kFloorY + 12},
        {14, 56},          {15.5f, 60},      {18, 62},          {18, 68},             {0, 68},
    };
    for (int i : {0, 2, 4}) {
        Mesh one;
        AddLathe(one, profile, 20, {0, 0}, {2, 1});
        one.Translate({kObstaclePoints[i].x, 0, kObstaclePoints[i].z});
        mesh.Append(one);
    }
    return mesh;
}

Mesh ChromeBalls()
{
    Mesh mesh{"ENVchrome", "chrome", {}, {}, {}};
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= 12; ++k) {
        const float a = -1.5707963f + 3.1415927f * k / 12;
        profile.push_back({14.0f * std::cos(a), 82.0f + 14.0f * std::sin(a)});
    }
    profile.front().radius = 0;
    profile.back().radius = 0;
    for (int i : {0, 2, 4}) {
        Mesh one;
        AddLathe(one, profile, 20, {0, 0}, {1, 1});
        one.Translate({kObstaclePoints[i].x, 0, kObstaclePoints[i].z});
        mesh.Append(one);
    }
    return mesh;
}

Mesh Vase(int point, int style, float stretch)
{
    Mesh mesh{"vase" + std::to_string(style + 1), "vase" + std::to_string(style + 1), {}, {}, {}};
    // Outside from the foot to the lip, then down the inside of the neck.
    const std::vector<ProfilePoint> outline = {
        {0, 0},       {11, 0},   {12, 2},   {10, 4.5f}, {12.5f, 10}, {16, 22}, {16.5f, 33},
        {15, 43},     {11, 52},  {8, 58},   {8.5f, 64}, {11, 68},    {11, 70}, {8, 70},
        {7, 64},      {6.5f, 50}, {0, 50},
    };
    std::vector<ProfilePoint> profile;
    for (const ProfilePoint& p : outline) profile.push_back({p.radius, kFloorY + p.height * stretch});
    AddLathe(mesh, profile, 24, {0, 0}, {3, 1});
    mesh.Translate({kObstaclePoints[point].x, 0, kObstaclePoints[point].z});
    return mesh;
}

}  // namespace

tds::Scene BuildHouse()
{
    tds::Scene scene;
    scene.materials = {
        MakeMaterial("floor", 190, 190, 190, "floor.jpg"),
        MakeMaterial("wall", 200, 200, 200, "wall.jpg"),
        MakeMaterial("window", 255, 255, 255, "window.jpg"),
        MakeMaterial("painting1", 210, 210, 210, "painting1.jpg"),
        MakeMaterial("painting2", 210, 210, 210, "painting2.jpg"),
        MakeMaterial("rug", 200, 200, 200, "rug.jpg"),
        MakeMaterial("marble", 210, 210, 210, "marble.jpg"),
        MakeMaterial("vase1", 210, 210, 210, "vase1.jpg"),
        MakeMaterial("vase2", 210, 210, 210, "vase2.jpg"),
        MakeMaterial("vase3", 210, 210, 210, "vase3.jpg"),
        MakeMaterial("mask", 128, 128, 128, ""),
        MakeMaterial("chrome", 255, 255, 255, "chrome.jpg"),
        MakeMaterial("lampshade", 255, 230, 190, "lampshade.jpg"),
        MakeMaterial("brass", 150, 118, 60, ""),
    };

    std::vector<Mesh> meshes;

    // The floor reaches well past the walls: from behind a wall the camera looks through
    // it (walls have no outer face) onto the floor of the next room.
    Mesh floor{"floor", "floor", {}, {}, {}};
    AddFloorGrid(floor, -900, -680, 830, 950, kFloorY, 43, 41, 1.0f / 200.0f);
    meshes.push_back(floor);

    Mesh walls{"walls", "wall", {}, {}, {}};
    AddWall(walls, {kWallEast, 0, kWallNorth}, {kWallWest, 0, kWallNorth});  // far wall, faces -z
    AddWall(walls, {kWallWest, 0, kWallSouth}, {kWallEast, 0, kWallSouth});  // faces +z
    AddWall(walls, {kWallWest, 0, kWallNorth}, {kWallWest, 0, kWallSouth});  // faces +x
    AddWall(walls, {kWallEast, 0, kWallSouth}, {kWallEast, 0, kWallNorth});  // faces -x
    meshes.push_back(walls);

    const float inset = 1.5f;  // pictures stand off the wall so they do not flicker with it
    Mesh windows{"windows", "window", {}, {}, {}};
    AddPanel(windows, {-110, 70, kWallNorth - inset}, {-250, 70, kWallNorth - inset}, 160);
    AddPanel(windows, {220, 70, kWallNorth - inset}, {80, 70, kWallNorth - inset}, 160);
    AddPanel(windows, {kWallWest + inset, 70, 330}, {kWallWest + inset, 70, 200}, 150);
    meshes.push_back(windows);

    Mesh painting1{"painting1", "painting1", {}, {}, {}};
    AddPanel(painting1, {kWallEast - inset, 90, 60}, {kWallEast - inset, 90, 200}, 130);
    meshes.push_back(painting1);
    Mesh painting2{"painting2", "painting2", {}, {}, {}};
    AddPanel(painting2, {-100, 90, kWallSouth + inset}, {20, 90, kWallSouth + inset}, 110);
    meshes.push_back(painting2);

    Mesh rug{"rug", "rug", {}, {}, {}};
    AddBox(rug, {-190, kFloorY, 130}, {150, kFloorY + 1.2f, 250}, {0, 0}, {1, 1});
    meshes.push_back(rug);

    meshes.push_back(Pedestals());
    meshes.push_back(Vase(1, 0, 1.0f));
    meshes.push_back(Vase(3, 1, 1.25f));
    meshes.push_back(Vase(5, 2, 0.9f));

    // The game hides objects whose names begin with "MSK"; this one lies under the floor.
    Mesh mask{"MSKfloor", "mask", {}, {}, {}};
    AddFloorGrid(mask, -40, -40, 40, 40, kFloorY - 20, 1, 1, 1.0f / 80.0f);
    meshes.push_back(mask);


    // Floor lamps in the corners, beyond the bounds the snake can reach. Their shades
    // glow (blended): fog adds its white to anything drawn that way, so what glows is a
    // shape that may look white from afar. They stand tall enough that the shades stay
    // above the chase camera's view, where a white shape would swallow the score.
    Mesh stands{"lampstands", "brass", {}, {}, {}};
    Mesh shades{"BLElampshades", "lampshade", {}, {}, {}};
    const FloorPoint corners[4] = {{kWallWest + 32, kWallSouth + 32}, {kWallEast - 32, kWallSouth + 32},
                                   {kWallWest + 32, kWallNorth - 32}, {kWallEast - 32, kWallNorth - 32}};
    for (const FloorPoint& c : corners) {
        Mesh stand;
        AddLathe(stand, {{0, kFloorY}, {16, kFloorY}, {16, kFloorY + 3}, {3, kFloorY + 6}, {2, kFloorY + 8},
                         {2, 150}, {3.5f, 152}, {0, 153}},
                 12, {0, 0}, {1, 1});
        stand.Translate({c.x, 0, c.z});
        stands.Append(stand);
        Mesh shade;
        AddLathe(shade, {{30, 128}, {18, 178}}, 24, {0, 1}, {1, 0});
        shade.Translate({c.x, 0, c.z});
        shades.Append(shade);
    }
    meshes.push_back(stands);
    meshes.push_back(shades);

    // Last: the sphere-mapped chrome, so that nothing else in the room is drawn after the
    // texture coordinate generation it switches on.
    meshes.push_back(ChromeBalls());

    for (const Mesh& m : meshes) scene.objects.push_back(ToObject(m));
    return scene;
}
