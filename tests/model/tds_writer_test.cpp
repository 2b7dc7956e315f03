// tds_writer_test.cpp: files from our 3DS writer read back by lib3ds, an independent reader.
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <cstdio>
#include <string>

#include "tds_writer.h"

namespace {

// Builds small 3DS files with the writer and checks them in two ways. The round-trip test saves a
// two-object scene to a temporary file, loads it with lib3ds and compares materials, points, faces
// and texture coordinates. The remaining tests drive the in-memory writer directly: two read its
// bytes at fixed offsets, and the last expects an exception. Chunks nest through paired begin and
// end calls, so a length is known only once its chunk is closed.
std::string TempPath(const char* name)
{
    return std::string(::testing::TempDir()) + name;
}

tds::Scene TwoObjectScene()
{
    tds::Scene scene;
    tds::Material red{"Red", {255, 0, 0}, "", ""};
    tds::Material wall{"Wall", {10, 20, 30}, "wall.jpg", ""};
    scene.materials = {red, wall};

    tds::Object quad;
    // Four xyz triples form a unit square, split along the 0-2 diagonal into two triangles. Each
    // group names a material and lists face indices, not vertex indices, so face 0 is Red and face
    // 1 is Wall; smoothing holds one value per face.
    quad.name = "Quad";
    quad.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    quad.faces = {0, 1, 2, 0, 2, 3};
    quad.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    quad.groups = {{"Red", {0}}, {"Wall", {1}}};
    quad.smoothing = {1, 1};

    tds::Object tri;
    tri.name = "Tri";
    tri.vertices = {0, 0, 5, 2, 0, 5, 0, 3, 5};
    tri.faces = {0, 1, 2};
    tri.UseMaterial("Red");
    scene.objects = {quad, tri};
    return scene;
}

TEST(TdsWriter, SceneReadsBackThroughLib3ds)
{
    const std::string path = TempPath("writer_scene.3ds");
    ASSERT_TRUE(tds::SaveScene(TwoObjectScene(), path));
    Lib3dsFile* file = lib3ds_file_load(path.c_str());
    ASSERT_NE(file, nullptr);

    Lib3dsMaterial* red = lib3ds_file_material_by_name(file, "Red");
    Lib3dsMaterial* wall = lib3ds_file_material_by_name(file, "Wall");
    // Fatal assertions come before the pointers are dereferenced, because a failed lookup by name
    // yields null.
    ASSERT_NE(red, nullptr);
    ASSERT_NE(wall, nullptr);
    // A byte colour of 255 comes back as 1.0, since lib3ds exposes colours as floats.
    EXPECT_FLOAT_EQ(red->diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(red->diffuse[1], 0.0f);
    EXPECT_STREQ(wall->texture1_map.name, "wall.jpg");
    EXPECT_STREQ(red->texture1_map.name, "");

    Lib3dsMesh* quad = lib3ds_file_mesh_by_name(file, "Quad");
    Lib3dsMesh* tri = lib3ds_file_mesh_by_name(file, "Tri");
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(tri, nullptr);
    ASSERT_EQ(quad->points, 4u);
    ASSERT_EQ(quad->faces, 2u);
    ASSERT_EQ(quad->texels, 4u);
    EXPECT_FLOAT_EQ(quad->pointL[2].pos[0], 1.0f);
    EXPECT_FLOAT_EQ(quad->pointL[2].pos[1], 1.0f);
    EXPECT_EQ(quad->faceL[1].points[0], 0);
    EXPECT_EQ(quad->faceL[1].points[1], 2);
    EXPECT_EQ(quad->faceL[1].points[2], 3);
    EXPECT_STREQ(quad->faceL[0].material, "Red");
    EXPECT_STREQ(quad->faceL[1].material, "Wall");
    EXPECT_EQ(quad->faceL[1].smoothing, 1u);
    // The fourth pair is (0, 1), so reading 1 here also shows that v was not flipped.
    EXPECT_FLOAT_EQ(quad->texelL[3][1], 1.0f);
    EXPECT_EQ(tri->points, 3u);
    EXPECT_FLOAT_EQ(tri->pointL[2].pos[1], 3.0f);
    EXPECT_STREQ(tri->faceL[0].material, "Red");
    // Meshes and materials belong to the loaded file, so it is freed only after the last read
    // through them.
    lib3ds_file_free(file);
    std::remove(path.c_str());
}

TEST(TdsWriter, NestedChunkLengthsCoverTheirContents)
{
    tds::Writer w;
    w.Begin(tds::kMain);
    w.Begin(tds::kVersion);
    w.U32(3);
    w.End();
    w.Chunk(0x1234, {1, 2, 3});
    w.End();
    const auto& d = w.Data();
    // A header takes 6 bytes, a 2-byte id and a 4-byte length, and the length counts the header
    // too. The version chunk is 6 + 4 = 10, the raw chunk 6 + 3 = 9, and the outer one 6 + 10 + 9
    // = 25.
    ASSERT_EQ(d.size(), 6u + 10u + 9u);
    EXPECT_EQ(d[0] | d[1] << 8, 0x4D4D);
    EXPECT_EQ(d[2] | d[3] << 8 | d[4] << 16 | d[5] << 24, 25);
    EXPECT_EQ(d[8] | d[9] << 8 | d[10] << 16 | d[11] << 24, 10);
    EXPECT_EQ(d[18] | d[19] << 8 | d[20] << 16 | d[21] << 24, 9);
}

TEST(TdsWriter, MalformedLengthsAndTruncation)
{
    tds::Writer w;
    w.Begin(tds::kMain);
    w.Begin(tds::kEditor);
    w.U32(0);
    w.EndWithLength(0xFFFFFFF0u);
    w.RawHeader(0x4000, 3);
    w.End();
    const auto& d = w.Data();
    // The cast keeps the top byte unsigned; 0xFF shifted as an int would land in the sign bit.
    EXPECT_EQ(d[8] | d[9] << 8 | d[10] << 16 | static_cast<std::uint32_t>(d[11]) << 24, 0xFFFFFFF0u);
    EXPECT_EQ(d[16] | d[17] << 8, 0x4000);
    // A length of 3 is smaller than the 6-byte header itself, and the writer must store it
    // unchanged.
    EXPECT_EQ(d[18], 3);
    w.Truncate(7);
    EXPECT_EQ(w.Size(), 7u);
}

TEST(TdsWriter, RefusesCountsBeyondSixteenBits)
{
    tds::Object big;
    big.name = "Big";
    // Three floats per vertex make 65536 vertices, one more than a 16-bit count can hold.
    big.vertices.assign(3 * 65536, 0.0f);
    tds::Writer w;
    EXPECT_THROW(tds::WriteObject(w, big), std::length_error);
}

}  // namespace
