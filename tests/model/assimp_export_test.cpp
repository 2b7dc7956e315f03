// assimp_export_test.cpp: a 3DS file from assimp's exporter, which writes no mesh version
// and float colours, read by our reader and by lib3ds: both must see the same materials,
// colours and objects.
#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/headless/headless.h"
#include "image/texture_table.h"
#include "model/model.h"

namespace {

namespace fs = std::filesystem;

// Two objects of different materials; the second material names a texture in capitals,
// as Windows tools do.
constexpr char kObj[] = R"(mtllib scene.mtl
o First
v 0 0 0
v 1 0 0
v 0 1 0
usemtl Red
f 1 2 3
o Second
v 0 0 1
v 1 0 1
v 0 1 1
v 1 1 1
vt 0 0
vt 1 0
vt 0 1
vt 1 1
usemtl Wall
f 4/4 5/5 6/6
f 5/5 7/7 6/6
)";
constexpr char kMtl[] = R"(newmtl Red
Kd 1 0 0
newmtl Wall
Kd 0.5 0.5 0.5
map_Kd WALL.JPG
)";

struct Seen {
    std::vector<std::string> materials;     // names in file order
    std::vector<std::string> textures;      // each material's texture file
    std::vector<std::vector<int>> colours;  // each material's diffuse colour in bytes
    std::vector<std::string> objects;       // names in file order
    std::vector<std::string> usedMaterial;  // the material of each object's faces
    std::vector<int> vertices, triangles;
};

Seen ThroughLib3ds(const fs::path& path)
{
    Seen seen;
    Lib3dsFile* file = lib3ds_file_load(path.c_str());
    if (!file)
        return seen;
    for (Lib3dsMaterial* m = file->materials; m; m = m->next) {
        seen.materials.push_back(m->name);
        seen.textures.push_back(m->texture1_map.name);
        seen.colours.push_back({static_cast<int>(m->diffuse[0] * 255.0f + 0.5f),
                                static_cast<int>(m->diffuse[1] * 255.0f + 0.5f),
                                static_cast<int>(m->diffuse[2] * 255.0f + 0.5f)});
    }
    for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
        seen.objects.push_back(mesh->name);
        seen.usedMaterial.push_back(mesh->faces ? mesh->faceL[0].material : "");
        seen.vertices.push_back(static_cast<int>(mesh->points));
        seen.triangles.push_back(static_cast<int>(mesh->faces));
    }
    lib3ds_file_free(file);
    return seen;
}

Seen ThroughOurReader(const fs::path& path)
{
    Seen seen;
    Model model;
    model.Load(path.c_str());
    for (const Material& m : model.materials) {
        seen.materials.push_back(m.name);
        seen.textures.push_back(m.textureFile);
        seen.colours.push_back({m.colourBytes[0], m.colourBytes[1], m.colourBytes[2]});
    }
    for (const MeshObject& o : model.objects) {
        seen.objects.push_back(o.name);
        seen.usedMaterial.push_back(o.faceCount && o.materialIndex < model.materialCount
                                        ? model.materials[static_cast<std::size_t>(o.materialIndex)].name
                                        : "");
        seen.vertices.push_back(o.vertexCount);
        seen.triangles.push_back(o.faceCount);
    }
    return seen;
}

TEST(AssimpExport, ReadsAsLib3dsReadsIt)
{
    ResetTextureState();
    ResetModelLoading();
    HeadlessReset();
    char pattern[] = "/tmp/norvex-assimp.XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    std::ofstream(dir / "scene.obj") << kObj;
    std::ofstream(dir / "scene.mtl") << kMtl;
    const fs::path tds = dir / "scene.3ds";
    const std::string command = "cd '" + dir.string() + "' && assimp export scene.obj scene.3ds > export.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // The case is about files whose editor data starts with something other than the
    // mesh version (3D3E).
    std::ifstream in(tds, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 14u);
    ASSERT_EQ(bytes[6] | bytes[7] << 8, 0x3D3D);
    ASSERT_NE(bytes[12] | bytes[13] << 8, 0x3D3E);

    const Seen theirs = ThroughLib3ds(tds);
    const Seen ours = ThroughOurReader(tds);
    ASSERT_GE(theirs.materials.size(), 2u);
    ASSERT_EQ(theirs.objects.size(), 2u);
    EXPECT_EQ(ours.materials, theirs.materials);
    EXPECT_EQ(ours.textures, theirs.textures);
    // assimp writes float colours only; read as bytes they would be noise.
    EXPECT_EQ(ours.colours, theirs.colours);
    EXPECT_EQ(ours.objects, theirs.objects);
    EXPECT_EQ(ours.usedMaterial, theirs.usedMaterial);
    // assimp renames the materials ("Red_1"), keeping the name in front.
    ASSERT_EQ(ours.usedMaterial.size(), 2u);
    EXPECT_EQ(ours.usedMaterial[0].rfind("Red", 0), 0u) << ours.usedMaterial[0];
    EXPECT_EQ(ours.usedMaterial[1].rfind("Wall", 0), 0u) << ours.usedMaterial[1];
    EXPECT_EQ(ours.vertices, theirs.vertices);
    EXPECT_EQ(ours.triangles, theirs.triangles);
    fs::remove_all(dir);
}

}  // namespace
