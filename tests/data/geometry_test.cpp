// geometry_test.cpp: the generated models face the right way, stand where the rules
// expect them and have the sizes the game's distances are made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "mesh.h"
#include "models.h"

namespace {

Mesh MeshOf(const tds::Object& o)
{
    Mesh mesh;
    mesh.name = o.name;
    for (std::size_t i = 0; i + 2 < o.vertices.size(); i += 3) {
        const std::size_t k = i / 3;
        mesh.Add({o.vertices[i], o.vertices[i + 1], o.vertices[i + 2]},
                 {o.texCoords.size() > 2 * k + 1 ? o.texCoords[2 * k] : 0, o.texCoords.size() > 2 * k + 1 ? o.texCoords[2 * k + 1] : 0});
    }
    mesh.triangles = o.faces;
    return mesh;
}

std::map<std::string, Mesh> HouseObjects()
{
    std::map<std::string, Mesh> objects;
    for (const tds::Object& o : BuildHouse().objects) objects[o.name] = MeshOf(o);
    return objects;
}

// The direction from which the game sees a triangle's front, as its lighting computes it.
Vec3 FrontOf(const Mesh& m, std::size_t triangle)
{
    const Vec3 a = m.positions[m.triangles[3 * triangle]], b = m.positions[m.triangles[3 * triangle + 1]],
               c = m.positions[m.triangles[3 * triangle + 2]];
    return Cross(b - a, c - a);
}

Vec3 CentreOf(const Mesh& m, std::size_t triangle)
{
    return (m.positions[m.triangles[3 * triangle]] + m.positions[m.triangles[3 * triangle + 1]] +
            m.positions[m.triangles[3 * triangle + 2]]) * (1.0f / 3);
}

TEST(Geometry, EveryVertexIsANumber)
{
    std::vector<Mesh> meshes;
    for (const tds::Object& o : BuildHouse().objects) meshes.push_back(MeshOf(o));
    for (HeadPose pose : {HeadPose::Idle0, HeadPose::Idle1, HeadPose::Idle2, HeadPose::TurnLeft, HeadPose::TurnRight})
        meshes.push_back(BuildHeadMeshes(pose)[0]);
    meshes.push_back(MeshOf(BuildSegment().objects[0]));
    meshes.push_back(MeshOf(BuildApple().objects[0]));
    for (const Mesh& m : meshes)
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 p = m.positions[i];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << m.name << " vertex " << i;
            ASSERT_TRUE(std::isfinite(m.uvs[i].u) && std::isfinite(m.uvs[i].v)) << m.name << " vertex " << i;
        }
}

TEST(Geometry, ClosedShapesFaceOutwards)
{
    // A closed surface whose triangles run counter-clockwise seen from outside encloses a
    // positive volume; one wound the other way would be culled and lit from inside.
    auto house = HouseObjects();
    const std::vector<std::pair<std::string, Mesh>> shapes = {
        {"pedestals", house["pedestals"]},
        {"ENVchrome", house["ENVchrome"]},
        {"vase1", house["vase1"]},
        {"rug", house["rug"]},
        {"head", BuildHeadMeshes(HeadPose::Idle0)[0]},
        {"head turning", BuildHeadMeshes(HeadPose::TurnLeft)[0]},
        {"segment", MeshOf(BuildSegment().objects[0])},
        {"apple", MeshOf(BuildApple().objects[0])},
    };
    for (const auto& [name, mesh] : shapes) EXPECT_GT(SignedVolume(mesh), 100.0f) << name;
}

TEST(Geometry, RoomSurfacesFaceIntoTheRoom)
{
    auto house = HouseObjects();
    const Vec3 roomCentre{(kWallWest + kWallEast) / 2, 100, (kWallSouth + kWallNorth) / 2};
    for (const std::string name : {"floor", "walls", "windows", "painting1", "painting2"}) {
        const Mesh& m = house.at(name);
        ASSERT_GT(m.TriangleCount(), 0u) << name;
        for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
            const Vec3 front = FrontOf(m, t);
            if (name == "floor")
                ASSERT_GT(front.y, 0.0f) << name << " triangle " << t;
            else
                ASSERT_GT(Dot(front, roomCentre - CentreOf(m, t)), 0.0f) << name << " triangle " << t;
        }
    }
}

TEST(Geometry, WallsStandWhereTheMouthMeetsThemAtTheBounds)
{
    // The rules end a game when the head crosses x < -370, x > 300, z < -150 or z > 420,
    // and the mouth is 60 units ahead: the walls must be right there.
    const Mesh walls = HouseObjects().at("walls");
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Vec3& p : walls.positions) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    EXPECT_FLOAT_EQ(minX, -370 - 60.0f);
    EXPECT_FLOAT_EQ(maxX, 300 + 60.0f);
    EXPECT_FLOAT_EQ(minZ, -150 - 60.0f);
    EXPECT_FLOAT_EQ(maxZ, 420 + 60.0f);

    const Mesh floor = HouseObjects().at("floor");
    float fMinX = 1e9f, fMaxX = -1e9f, fMinZ = 1e9f, fMaxZ = -1e9f;
    for (const Vec3& p : floor.positions) {
        fMinX = std::min(fMinX, p.x);
        fMaxX = std::max(fMaxX, p.x);
        fMinZ = std::min(fMinZ, p.z);
        fMaxZ = std::max(fMaxZ, p.z);
    }
    EXPECT_LE(fMinX, minX);
    EXPECT_GE(fMaxX, maxX);
    EXPECT_LE(fMinZ, minZ);
    EXPECT_GE(fMaxZ, maxZ);
}

TEST(Geometry, ObstaclesStandOnTheObstaclePointsWithRadiusAbout15)
{
    // The rules test the mouth against six points with radius 15; what the player sees
    // there must be centred on them and about that wide where the snake passes.
    auto house = HouseObjects();
    const FloorPoint points[6] = {{65, 95}, {-60, -30}, {-230, 32}, {230, 100}, {100, 390}, {-125, 285}};
    for (const FloorPoint& point : points) {
        float loX = 1e9f, hiX = -1e9f, loZ = 1e9f, hiZ = -1e9f, widest = 0;
        int count = 0;
        for (const std::string name : {"pedestals", "vase1", "vase2", "vase3"})
            for (const Vec3& p : house.at(name).positions) {
                const float r = std::hypot(p.x - point.x, p.z - point.z);
                if (r > 40) continue;
                loX = std::min(loX, p.x);
                hiX = std::max(hiX, p.x);
                loZ = std::min(loZ, p.z);
                hiZ = std::max(hiZ, p.z);
                ++count;
                if (p.y >= kFloorY && p.y <= kFloorY + 30) widest = std::max(widest, r);
            }
        ASSERT_GT(count, 0) << point.x << "," << point.z;
        EXPECT_NEAR((loX + hiX) / 2, point.x, 0.05f) << point.x << "," << point.z;
        EXPECT_NEAR((loZ + hiZ) / 2, point.z, 0.05f) << point.x << "," << point.z;
        EXPECT_GE(widest, 13.0f) << point.x << "," << point.z;
        EXPECT_LE(widest, 18.5f) << point.x << "," << point.z;
    }
}

TEST(Geometry, HouseHasTheObjectKindsTheGameTreatsSpecially)
{
    bool blended = false, mapped = false, masked = false;
    for (const tds::Object& o : BuildHouse().objects) {
        blended |= o.name.rfind("BLE", 0) == 0;
        mapped |= o.name.rfind("ENV", 0) == 0;
        masked |= o.name.rfind("MSK", 0) == 0;
    }
    EXPECT_TRUE(blended);
    EXPECT_TRUE(mapped);
    EXPECT_TRUE(masked);
}

struct Extent {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    void Add(Vec3 p)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
};

TEST(Geometry, HeadFramesShareTheirStructureAndMoveOnlyWhereTheyShould)
{
    const HeadPose poses[5] = {HeadPose::Idle0, HeadPose::Idle1, HeadPose::Idle2, HeadPose::TurnLeft,
                               HeadPose::TurnRight};
    std::vector<Mesh> heads;
    for (HeadPose pose : poses) heads.push_back(BuildHeadMeshes(pose)[0]);
    for (std::size_t i = 1; i < heads.size(); ++i) {
        // The game blends the first object vertex by vertex.
        ASSERT_EQ(heads[i].positions.size(), heads[0].positions.size()) << "frame " << i;
        EXPECT_EQ(heads[i].triangles, heads[0].triangles) << "frame " << i;
    }

    Extent idle;
    for (const Vec3& p : heads[0].positions) idle.Add(p);
    // Facing -z from the head position: the snout near the mouth point (60 ahead), the
    // back reaching about 50 behind, into the first body segment (70 behind).
    EXPECT_LE(idle.lo.z, -50.0f);
    EXPECT_GE(idle.lo.z, -62.0f);
    EXPECT_GE(idle.hi.z, 40.0f);
    EXPECT_LE(idle.hi.z, 55.0f);
    EXPECT_GE(idle.lo.y, kFloorY - 0.5f);  // resting on the floor, not sunk into it

    // The idle frames differ (breathing jaw, flicking tongue), but the back of the head,
    // which the body covers, stays put so that the blend shows no seam there.
    for (std::size_t i = 1; i < 3; ++i) {
        float moved = 0, backMoved = 0;
        for (std::size_t k = 0; k < heads[0].positions.size(); ++k) {
            const float d = Length(heads[i].positions[k] - heads[0].positions[k]);
            moved = std::max(moved, d);
            if (heads[0].positions[k].z > 35) backMoved = std::max(backMoved, d);
        }
        EXPECT_GT(moved, 3.0f) << "frame " << i;
        EXPECT_LT(backMoved, 0.5f) << "frame " << i;
    }

    // Left is -x for a head facing -z: the left-turn pose swings the snout that way.
    auto snoutX = [](const Mesh& m) {
        float z = 1e9f, x = 0;
        for (const Vec3& p : m.positions)
            if (p.z < z) z = p.z, x = p.x;
        return x;
    };
    EXPECT_LT(snoutX(heads[3]), -10.0f);
    EXPECT_GT(snoutX(heads[4]), 10.0f);
}

TEST(Geometry, BodySegmentAndAppleHaveTheirSizes)
{
    Extent segment;
    for (const Vec3& p : MeshOf(BuildSegment().objects[0]).positions) segment.Add(p);
    // About 30 across, so that segments 20 apart overlap into one body resting on the floor.
    EXPECT_NEAR(segment.hi.x - segment.lo.x, 32.0f, 3.0f);
    EXPECT_GT(segment.hi.z - segment.lo.z, 22.0f);
    EXPECT_NEAR(segment.lo.y, kFloorY, 0.5f);

    // The apple spins about its origin, so it is centred there, radius about 15.
    Extent apple;
    const Mesh m = MeshOf(BuildApple().objects[0]);
    float radius = 0;
    for (const Vec3& p : m.positions) {
        apple.Add(p);
        if (p.y < 10) radius = std::max(radius, std::hypot(p.x, p.z));
    }
    EXPECT_NEAR(radius, 15.0f, 1.0f);
    EXPECT_NEAR(apple.lo.y, -14.0f, 1.5f);
    EXPECT_GT(apple.hi.y, 17.0f);  // the stem sticks out
}

TEST(Geometry, AtlasModelsKeepTheirTextureCoordinatesInsideThePicture)
{
    // The head, body and apple pictures are atlases: coordinates outside 0..1 would wrap
    // into another part of the picture.
    std::vector<Mesh> meshes = {BuildHeadMeshes(HeadPose::Idle1)[0], MeshOf(BuildSegment().objects[0]),
                                MeshOf(BuildApple().objects[0])};
    for (const Mesh& m : meshes)
        for (const Vec2& uv : m.uvs) {
            ASSERT_GE(uv.u, 0.0f) << m.name;
            ASSERT_LE(uv.u, 1.0f) << m.name;
            ASSERT_GE(uv.v, 0.0f) << m.name;
            ASSERT_LE(uv.v, 1.0f) << m.name;
        }
}

}  // namespace
