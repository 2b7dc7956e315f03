// normals_test.cpp: vertex normals: orientation, area weighting, degenerate input, and the
// one-pass accumulation checked bit for bit against a scan of all triangles per vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "model/model.h"

namespace {

// Checks MeshObject::ComputeNormals on small meshes with known answers and on random ones. Mesh
// builds an object from flat lists, three floats per vertex and three indices per triangle, and
// ScanNormals works out the same normals the slow way as a reference. The last test compares the
// two byte for byte. ScanNormals reads vertices without a bounds check, so it is given only meshes
// whose indices are in range; the out-of-range triangle is checked against a fixed normal instead.
MeshObject Mesh(std::vector<float> vertices, std::vector<std::int32_t> faces)
{
    MeshObject o;
    o.vertexCount = static_cast<std::int32_t>(vertices.size() / 3);
    o.faceCount = static_cast<std::int32_t>(faces.size() / 3);
    o.vertices = std::move(vertices);
    o.faces = std::move(faces);
    o.indices.assign(o.faces.begin(), o.faces.end());
    return o;
}

// The plain definition: for every vertex, scan every triangle in order.
std::vector<float> ScanNormals(const MeshObject& o)
{
    const auto at = [&](std::int32_t i) {
        return Vector3(o.vertices[3 * i], o.vertices[3 * i + 1], o.vertices[3 * i + 2]);
    };
    std::vector<float> out(3 * static_cast<std::size_t>(o.vertexCount), 0.0f);
    for (std::int32_t v = 0; v < o.vertexCount; ++v) {
        Vector3 sum(0, 0, 0);
        int count = 0;
        for (std::int32_t j = 0; j < o.faceCount; ++j) {
            const std::int32_t a = o.faces[3 * j], b = o.faces[3 * j + 1], c = o.faces[3 * j + 2];
            // A triangle that names v at two corners still counts once.
            if (a != v && b != v && c != v)
                continue;
            // The length of this vector is twice the triangle's area, which is what makes larger
            // triangles weigh more. It points away from the front: for (0,0,0), (1,0,0), (0,1,0)
            // it is (0,-1,0) x (-1,1,0) = (0,0,-1).
            const Vector3 n = at(a).Subtract(at(c)).Cross(at(c).Subtract(at(b)));
            sum = sum.Add(n);
            ++count;
        }
        if (count == 0)
            continue;
        // The minus sign turns the sum to the front side, here +z. The count would cancel out in
        // the normalisation below, but dividing by it affects rounding, and the comparison is bit
        // for bit.
        const float minusCount = -static_cast<float>(count);
        sum.DivideBy(minusCount);
        const float length = static_cast<float>(std::sqrt(sum.Dot(sum)));
        // Written as a negated test so that a NaN length also leaves the normal at zero.
        if (!(length > 0.0f))
            continue;
        sum.DivideBy(length);
        out[3 * v] = sum.x;
        out[3 * v + 1] = sum.y;
        out[3 * v + 2] = sum.z;
    }
    return out;
}

void ExpectNormal(const MeshObject& o, int v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(o.normals[3 * v], x, 1e-6) << what << " vertex " << v;
    EXPECT_NEAR(o.normals[3 * v + 1], y, 1e-6) << what << " vertex " << v;
    EXPECT_NEAR(o.normals[3 * v + 2], z, 1e-6) << what << " vertex " << v;
}

TEST(Normals, SmallMeshes)
{
    // The shared vertices expect (1,0,1) / sqrt(2) for equal areas and (2,0,1) / sqrt(5) when the
    // triangle facing +x has twice the area.
    const float s = 1.0f / std::sqrt(2.0f);
    const float big = 2.0f / std::sqrt(5.0f), small = 1.0f / std::sqrt(5.0f);
    struct Case {
        const char* what;
        std::vector<float> vertices;
        std::vector<std::int32_t> faces;
        std::vector<float> expected;  // per vertex
    };
    const Case cases[] = {
        {"counter-clockwise faces +z", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {0, 0, 1, 0, 0, 1, 0, 0, 1}},
        {"clockwise faces -z", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 2, 1}, {0, 0, -1, 0, 0, -1, 0, 0, -1}},
        {"equal areas give the mean direction",
         {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
         {0, 1, 2, 0, 2, 3},
         {s, 0, s, 0, 0, 1, s, 0, s, 1, 0, 0}},
        // Shared vertex 0: a unit right triangle in z = 0 facing +z and one of twice the
        // area in x = 0 facing +x: the sum (2, 0, 1) / |...|, not the mean of unit normals.
        {"larger triangle weighs more",
         {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1},
         {0, 1, 2, 0, 3, 4},
         {big, 0, small, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0}},
        {"unused vertex stays zero", {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5}, {0, 1, 2}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
        {"opposite faces cancel to zero", {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"degenerate triangle alone gives zero", {0, 0, 0, 1, 0, 0, 1, 0, 0}, {0, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"repeated corner adds a zero face vector",
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         {0, 1, 2, 0, 0, 1},
         {0, 0, 1, 0, 0, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        MeshObject o = Mesh(c.vertices, c.faces);
        o.ComputeNormals();
        ASSERT_EQ(o.normals.size(), c.expected.size()) << c.what;
        for (int v = 0; v < o.vertexCount; ++v)
            ExpectNormal(o, v, c.expected[3 * v], c.expected[3 * v + 1], c.expected[3 * v + 2], c.what);
    }
}

TEST(Normals, EmptyObjectAndMissingVertices)
{
    MeshObject empty;
    empty.ComputeNormals();
    EXPECT_TRUE(empty.normals.empty());

    // A triangle naming a vertex the object lacks is left out rather than read.
    MeshObject o = Mesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2, 0, 1, 7});
    // Only vertices 0 to 2 exist, so the triangle 0, 1, 7 adds nothing and vertex 0 keeps the +z
    // of the first triangle.
    o.ComputeNormals();
    ExpectNormal(o, 0, 0, 0, 1, "out-of-range triangle");
}

TEST(Normals, OnePassMatchesTheScanBitForBit)
{
    // A fixed seed repeats the same meshes on each run, so the mesh number in a failure message is
    // enough to find it again.
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<float> coord(-100.0f, 100.0f);
    std::uniform_real_distribution<float> tiny(-1e-3f, 1e-3f);
    for (int mesh = 0; mesh < 60; ++mesh) {
        // At least one vertex, because the corners below are taken modulo this count; the number
        // of triangles may be zero.
        const int vertices = 1 + static_cast<int>(rng() % 60);
        const int triangles = static_cast<int>(rng() % 200);
        std::vector<float> v;
        for (int i = 0; i < vertices; ++i) {
            // Mixed scales make the order of the rounded additions matter.
            auto& dist = (rng() % 4 == 0) ? tiny : coord;
            v.insert(v.end(), {dist(rng), dist(rng), dist(rng)});
        }
        std::vector<std::int32_t> f;
        for (int j = 0; j < triangles; ++j) {
            const std::int32_t a = static_cast<std::int32_t>(rng() % vertices);
            // Some triangles repeat a corner.
            const std::int32_t b = rng() % 8 == 0 ? a : static_cast<std::int32_t>(rng() % vertices);
            const std::int32_t c = rng() % 8 == 0 ? b : static_cast<std::int32_t>(rng() % vertices);
            f.insert(f.end(), {a, b, c});
        }
        MeshObject o = Mesh(v, f);
        o.ComputeNormals();
        const std::vector<float> expected = ScanNormals(o);
        // The sizes must agree first, since memcmp reads expected.size() floats from both arrays.
        ASSERT_EQ(o.normals.size(), expected.size());
        // Comparing bytes also tells 0 from -0, so both ways must add the face vectors in the same
        // triangle order and round at the same steps.
        ASSERT_EQ(std::memcmp(o.normals.data(), expected.data(), expected.size() * sizeof(float)), 0)
            << "mesh " << mesh;
    }
}

}  // namespace
