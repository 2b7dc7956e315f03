// tds_reader_test.cpp: reading 3DS files, well-formed and damaged, built with our writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/headless/headless.h"
#include "image/texture_table.h"
#include "model/model.h"
#include "model_fixtures.h"

namespace {

using fixtures::EditorFile;
using fixtures::Plain;
using fixtures::Read;
using fixtures::Textured;
using fixtures::Triangle;

// Pins down what the 3DS reader takes from a file: geometry, materials, texture names, masks,
// object flags and version notes. Tests write an ordinary layout through tds::WriteScene, or place
// chunks by hand with tds::Writer where order or nesting matters, then read the bytes into a Model
// and compare its fields. Texture names, loading state and headless notes are kept outside the
// Model, so SetUp clears all three. Loops that count notes per case reset them again each time
// round.
class TdsReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetTextureState();
        ResetModelLoading();
        HeadlessReset();
    }
};

TEST_F(TdsReader, SceneFromTheWriterReadsInFileOrder)
{
    tds::Scene scene;
    // File order gives the indices that objects refer to: Red is material 0 and Wall material 1.
    scene.materials = {Plain("Red", 255, 0, 0), Textured("Wall", "wall.jpg")};
    tds::Object quad;
    quad.name = "Quad";
    quad.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    quad.faces = {0, 1, 2, 0, 2, 3};
    quad.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    quad.UseMaterial("Wall");
    quad.smoothing = {1, 1};
    tds::Object tri = Triangle("Tri", 5.0f);
    tri.UseMaterial("Red");
    scene.objects = {quad, tri};

    Model model;
    ASSERT_TRUE(Read(model, tds::WriteScene(scene)));
    ASSERT_EQ(model.objectCount, 2);
    ASSERT_EQ(model.materialCount, 2);
    ASSERT_EQ(model.objects.size(), 2u);
    ASSERT_EQ(model.materials.size(), 2u);

    const MeshObject& q = model.objects[0];
    EXPECT_STREQ(q.name, "Quad");
    EXPECT_EQ(q.vertexCount, 4);
    EXPECT_EQ(q.faceCount, 2);
    EXPECT_EQ(q.texCoordCount, 4);
    EXPECT_EQ(q.vertices, quad.vertices);
    // The saved copy starts out equal to the vertices.
    EXPECT_EQ(q.savedVertices, quad.vertices);
    EXPECT_EQ(q.faces, (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(q.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(q.texCoords, quad.texCoords);
    // Three floats for each of the four vertices.
    EXPECT_EQ(q.normals.size(), 12u);
    EXPECT_EQ(q.materialIndex, 1);
    EXPECT_TRUE(q.textured);
    EXPECT_TRUE(q.noDepthTest);
    EXPECT_FALSE(q.blended || q.envMapped || q.morphed || q.hiddenByMask);

    const MeshObject& t = model.objects[1];
    EXPECT_EQ(t.materialIndex, 0);
    EXPECT_FALSE(t.textured);
    // Index 8 is the z of the third vertex, which Triangle sets to 5.
    EXPECT_FLOAT_EQ(t.vertices[8], 5.0f);

    EXPECT_STREQ(model.materials[0].name, "Red");
    EXPECT_STREQ(model.materials[1].textureFile, "wall.jpg");
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Compared byte for byte: 255 must become exactly 1.0, not a value just below it, and alpha is
    // 1 although the file gives only three colour bytes.
    EXPECT_EQ(std::memcmp(model.materials[0].diffuse, red, sizeof red), 0);
    EXPECT_EQ(model.materials[1].textureIndex, 0);
    EXPECT_EQ(model.materials[0].ambient[0], 0.0f);
    EXPECT_EQ(model.materials[0].specular[3], 0.0f);
}

TEST_F(TdsReader, MissingMainChunkOrUnreadableFileLeavesTheModelEmpty)
{
    // Editor data where the main chunk belongs.
    tds::Writer editorFirst;
    // The object inside is well formed, so only the id of the first chunk can make this read fail.
    editorFirst.Begin(tds::kEditor);
    tds::WriteObject(editorFirst, Triangle("T"));
    editorFirst.End();

    struct Case {
        const char* what;
        std::string path;
    };
    // The half header carries the right id but three of the six bytes. On Linux a directory can be
    // opened for reading and fails only when it is read, so a check on opening alone would not
    // catch it.
    const Case cases[] = {
        {"editor chunk first", fixtures::SaveTemp(editorFirst.Data(), "editor_first.3ds")},
        {"empty file", fixtures::SaveTemp({}, "empty.3ds")},
        {"half a header", fixtures::SaveTemp({0x4D, 0x4D, 0x10}, "half_header.3ds")},
        {"missing file", std::string(::testing::TempDir()) + "no_such_file.3ds"},
        {"a directory", std::string(::testing::TempDir())},
    };
    for (const Case& c : cases) {
        Model model;
        EXPECT_FALSE(model.Load(c.path.c_str())) << c.what;
        // A failed load must leave counts and arrays at zero together.
        EXPECT_EQ(model.objectCount, 0) << c.what;
        EXPECT_EQ(model.materialCount, 0) << c.what;
        EXPECT_TRUE(model.objects.empty() && model.materials.empty()) << c.what;
    }
    Model model;
    // A null path is reported as a failed load like any other.
    EXPECT_FALSE(model.Load(nullptr));
}

TEST_F(TdsReader, LoadReadsFromAFile)
{
    tds::Scene scene;
    scene.objects = {Triangle("T")};
    const std::string path = fixtures::SaveTemp(tds::WriteScene(scene), "one_triangle.3ds");
    Model model;
    EXPECT_TRUE(model.Load(path.c_str()));
    ASSERT_EQ(model.objectCount, 1);
    EXPECT_EQ(model.objects[0].vertexCount, 3);
}

TEST_F(TdsReader, VersionNoteForEveryVersionChunkAboveThree)
{
    struct Case {
        std::vector<std::uint32_t> versions;
        std::size_t notes;
    };
    // One note per chunk, not per file, so versions 4 and 7 together give two. 0x10003 has 3 in
    // its low 16 bits, which is not above 3.
    const Case cases[] = {{{3}, 0}, {{0}, 0}, {{4}, 1}, {{4, 7}, 2}, {{0x10003}, 0} /* only the low 16 bits count */};
    for (const Case& c : cases) {
        // Notes pile up across reads, so each case has to start from an empty list.
        HeadlessReset();
        tds::Writer w;
        w.Begin(tds::kMain);
        for (std::uint32_t v : c.versions) {
            w.Begin(tds::kVersion);
            w.U32(v);
            w.End();
        }
        tds::WriteObject(w, Triangle("T"));
        w.End();
        Model model;
        EXPECT_TRUE(Read(model, w.Data()));
        EXPECT_EQ(model.objectCount, 1) << "reading goes on after the note";
        ASSERT_EQ(HeadlessNotes().size(), c.notes) << c.versions.front();
        for (const std::string& note : HeadlessNotes())
            EXPECT_EQ(note, "Note: Let's see will your model work...");
    }
}

TEST_F(TdsReader, FirstSubChunkOfEditorDataIsThrownAwayOnlyWhenTheMainWalkWouldSkipIt)
{
    // 3D Studio puts its mesh version first in 3D3D; exporters without one start with a
    // material or an object, which must be read like the rest.
    struct Case {
        const char* what;
        // Writes the first sub-chunk of the editor data, the one in question.
        std::function<void(tds::Writer&)> first;
        std::vector<std::string> materials;
        std::vector<std::string> objects;
        std::size_t notes;
    };
    // A mesh version or an unknown chunk leaves no trace, while a material or an object must
    // appear ahead of the "Kept" ones. A file version in that place must still give its note, so
    // it is handled and not merely passed over.
    const Case cases[] = {
        {"mesh version", [](tds::Writer& w) { w.Chunk(tds::kMeshVersion, {3, 0, 0, 0}); }, {"Kept"}, {"KeptObject"}, 0},
        {"unknown chunk", [](tds::Writer& w) { w.Chunk(0x1234, {1, 2, 3, 4, 5, 6}); }, {"Kept"}, {"KeptObject"}, 0},
        {"material", [](tds::Writer& w) { tds::WriteMaterial(w, Plain("First")); }, {"First", "Kept"},
         {"KeptObject"}, 0},
        {"object", [](tds::Writer& w) { tds::WriteObject(w, Triangle("FirstObject")); }, {"Kept"},
         {"FirstObject", "KeptObject"}, 0},
        {"file version 4", [](tds::Writer& w) { w.Chunk(tds::kVersion, {4, 0, 0, 0}); }, {"Kept"}, {"KeptObject"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessReset();
        tds::Writer w;
        w.Begin(tds::kMain);
        w.Begin(tds::kEditor);
        c.first(w);
        tds::WriteMaterial(w, Plain("Kept"));
        tds::WriteObject(w, Triangle("KeptObject"));
        w.End();
        w.End();
        Model model;
        ASSERT_TRUE(Read(model, w.Data()));
        std::vector<std::string> materials, objects;
        // Collecting the names checks number and order in a single comparison.
        for (const Material& m : model.materials)
            materials.push_back(m.name);
        for (const MeshObject& o : model.objects)
            objects.push_back(o.name);
        EXPECT_EQ(materials, c.materials);
        EXPECT_EQ(objects, c.objects);
        EXPECT_EQ(HeadlessNotes().size(), c.notes);
    }
}

TEST_F(TdsReader, ObjectsAndMaterialsDirectlyUnderTheMainChunkAndInNestedEditorData)
{
    tds::Writer w;
    w.Begin(tds::kMain);
    tds::WriteMaterial(w, Plain("Top"));
    tds::WriteObject(w, Triangle("TopObject"));
    w.Begin(tds::kEditor);
    w.Chunk(tds::kMeshVersion, {3, 0, 0, 0});
    w.Begin(tds::kEditor);  // editor data inside editor data is walked the same way
    w.Chunk(tds::kMeshVersion, {3, 0, 0, 0});
    tds::WriteObject(w, Triangle("Nested"));
    w.End();
    w.End();
    w.Begin(tds::kKeyframer);
    tds::WriteObject(w, Triangle("InKeyframer"));  // skipped with the keyframer data
    w.End();
    w.End();
    Model model;
    ASSERT_TRUE(Read(model, w.Data()));
    // Objects are listed in file order whatever their depth; the third one written sits in
    // keyframer data and must not be counted.
    ASSERT_EQ(model.objectCount, 2);
    EXPECT_STREQ(model.objects[0].name, "TopObject");
    EXPECT_STREQ(model.objects[1].name, "Nested");
    EXPECT_EQ(model.materialCount, 1);
}

TEST_F(TdsReader, FaceMaterialGroups)
{
    struct Case {
        const char* what;
        std::vector<std::string> groups;
        std::int32_t material;
        bool textured;
    };
    // Materials: 0 "Plain", 1 "Tex" (textured), 2 "Plain" again (same name as 0).
    const Case cases[] = {
        {"no group keeps material 0", {}, 0, false},
        {"the textured material", {"Tex"}, 1, true},
        {"the last group decides", {"Tex", "Other"}, 1, true},
        {"textured then untextured stays textured", {"Tex", "Plain"}, 2, true},
        {"every equal name matches, the last one wins", {"Plain"}, 2, false},
        {"names are case-sensitive", {"tex"}, 0, false},
        {"unknown name keeps material 0", {"Nothing"}, 0, false},
    };
    // Each group whose name is found sets the material index, and an unknown one leaves it alone,
    // so {"Tex", "Other"} stays at 1. {"Tex", "Plain"} ends at 2: "Plain" matches materials 0 and
    // 2 and the later match wins. The textured flag is only ever switched on, so it survives the
    // move to an untextured material.
    for (const Case& c : cases) {
        tds::Scene scene;
        scene.materials = {Plain("Plain", 10, 10, 10), Textured("Tex", "t.jpg"), Plain("Plain", 20, 20, 20)};
        tds::Object o = Triangle("Obj");
        o.texCoords = {0, 0, 1, 0, 0, 1};
        for (const std::string& g : c.groups)
            o.groups.push_back({g, {0}});
        scene.objects = {o};
        Model model;
        ASSERT_TRUE(Read(model, tds::WriteScene(scene)));
        ASSERT_EQ(model.objectCount, 1);
        EXPECT_EQ(model.objects[0].materialIndex, c.material) << c.what;
        EXPECT_EQ(model.objects[0].textured, c.textured) << c.what;
    }
}

TEST_F(TdsReader, MaterialMustComeBeforeTheObjectsThatNameIt)
{
    tds::Writer w;
    w.Begin(tds::kMain);
    tds::Object o = Triangle("Obj");
    // Group names are looked up while the object is being read. "Late" is not known at that point,
    // so the object keeps material 0, which is Early, and the later material does not change it.
    o.UseMaterial("Late");
    tds::WriteMaterial(w, Plain("Early"));
    tds::WriteObject(w, o);
    tds::WriteMaterial(w, Textured("Late", "late.jpg"));
    w.End();
    Model model;
    ASSERT_TRUE(Read(model, w.Data()));
    EXPECT_EQ(model.objects[0].materialIndex, 0);
    EXPECT_FALSE(model.objects[0].textured);
}

TEST_F(TdsReader, NamePrefixesSetFlagsAndMasks)
{
    struct Case {
        const char* name;
        // `blended` and `envMapped` are flags of the object, but `mask` is looked for on its
        // material.
        bool blended, envMapped, mask;
    };
    // The first three characters must match exactly, capitals included. "MSK" alone is enough,
    // "BL" is too short, and "xBLE" has the prefix in the wrong place.
    const Case cases[] = {
        {"BLEglow", true, false, false}, {"ENVchrome", false, true, false}, {"MSKwindow", false, false, true},
        {"MSK", false, false, true},     {"ble", false, false, false},      {"BL", false, false, false},
        {"", false, false, false},       {"xBLE", false, false, false},     {"Env", false, false, false},
    };
    for (const Case& c : cases) {
        ResetModelLoading();
        tds::Scene scene;
        scene.materials = {Plain("M")};
        tds::Object o = Triangle(c.name);
        // A mask needs a material to mark; the object's only one is index 0.
        o.UseMaterial("M");
        scene.objects = {o};
        Model model;
        ASSERT_TRUE(Read(model, tds::WriteScene(scene)));
        EXPECT_EQ(model.objects[0].blended, c.blended) << c.name;
        EXPECT_EQ(model.objects[0].envMapped, c.envMapped) << c.name;
        EXPECT_EQ(model.materials[0].isMask, c.mask) << c.name;
        // A mask object also queues its material's index on the model, so that its image can be
        // loaded later.
        EXPECT_EQ(model.pendingMaskMaterials.size(), c.mask ? 1u : 0u) << c.name;
        EXPECT_TRUE(model.objects[0].noDepthTest);
    }
}

TEST_F(TdsReader, SharedMaterialTakesTheMaskFlagOfItsLastObject)
{
    // Reads a file with two objects that share the one material, so the flag left by the first can
    // be overwritten by the second.
    const auto read = [](const char* first, const char* second) {
        tds::Scene scene;
        scene.materials = {Plain("M")};
        tds::Object a = Triangle(first), b = Triangle(second);
        a.UseMaterial("M");
        b.UseMaterial("M");
        scene.objects = {a, b};
        Model model;
        EXPECT_TRUE(Read(model, tds::WriteScene(scene)));
        return model;
    };
    Model maskLast = read("plain", "MSKb");
    EXPECT_TRUE(maskLast.materials[0].isMask);
    Model maskFirst = read("MSKa", "plain");
    // Each object writes the flag, whether to set or to clear it, so "plain" undoes what "MSKa"
    // did.
    EXPECT_FALSE(maskFirst.materials[0].isMask);
    // The mask image is still loaded once per "MSK" object.
    EXPECT_EQ(maskFirst.pendingMaskMaterials.size(), 1u);
    Model twoMasks = read("MSKa", "MSKb");
    // The list has one entry per mask object and keeps duplicates: both name material 0.
    EXPECT_EQ(twoMasks.pendingMaskMaterials, (std::vector<std::int32_t>{0, 0}));
}

TEST_F(TdsReader, DiffuseColourTakesTheFirstColourChunkOnly)
{
    // Builds one material whose diffuse chunk holds whatever `colours` writes.
    const auto material = [](std::function<void(tds::Writer&)> colours) {
        return EditorFile([&](tds::Writer& w) {
            w.Begin(tds::kMaterial);
            w.Begin(tds::kMatName);
            w.Name("M");
            w.End();
            w.Begin(tds::kMatDiffuse);
            colours(w);
            w.End();
            w.Begin(tds::kMatTexMap);  // proves the material walk goes on after A020
            w.Begin(tds::kMapFileName);
            w.Name("after.jpg");
            w.End();
            w.End();
            w.End();
        });
    };
    Model model;
    ASSERT_TRUE(Read(model, material([](tds::Writer& w) {
        w.Chunk(tds::kColour24, {255, 128, 0});
        // A second colour in the same chunk. Were it read too, the bytes would end up as 1, 2, 3
        // instead of 255, 128, 0.
        w.Chunk(tds::kLinColour24, {1, 2, 3});
    })));
    ASSERT_EQ(model.materialCount, 1);
    const Material& m = model.materials[0];
    EXPECT_EQ(m.colourBytes[0], 255);
    EXPECT_EQ(m.colourBytes[1], 128);
    EXPECT_EQ(m.colourBytes[2], 0);
    EXPECT_EQ(m.diffuse[0], 1.0f);
    // 128 * 0.003921569 is about 0.50196, slightly above one half. Testing against both the
    // literal and the product ties the result to that exact factor.
    EXPECT_EQ(m.diffuse[1], 0.5019608f);
    EXPECT_EQ(m.diffuse[1], 128 * 0.003921569f);
    EXPECT_EQ(m.diffuse[2], 0.0f);
    EXPECT_EQ(m.diffuse[3], 1.0f);
    EXPECT_STREQ(m.textureFile, "after.jpg");

    // A float colour (0010), as exporters without byte colours write it, is turned into
    // bytes rather than copied byte for byte (which gave 00 00 80 here).
    Model floats;
    ASSERT_TRUE(Read(floats, material([](tds::Writer& w) {
        w.Begin(tds::kColourF);
        w.F32(1.0f);  // bytes 00 00 80 3F
        w.F32(0.5f);
        w.F32(0.25f);
        w.End();
    })));
    // Floats are scaled by 255 and rounded to the nearest byte: 0.5 gives 127.5 and so 128, 0.25
    // gives 63.75 and so 64. Cutting off the fraction would give 127 and 63.
    EXPECT_EQ(floats.materials[0].colourBytes[0], 255);
    EXPECT_EQ(floats.materials[0].colourBytes[1], 128);
    EXPECT_EQ(floats.materials[0].colourBytes[2], 64);
    EXPECT_STREQ(floats.materials[0].textureFile, "after.jpg");
}

TEST_F(TdsReader, ByteToFloatConstantIsTheFloatNearestOneOver255)
{
    std::uint32_t bits;
    const float k = 0.003921569f;
    // Copying the bytes shows the exact bit pattern of the float without converting its value.
    std::memcpy(&bits, &k, sizeof bits);
    EXPECT_EQ(bits, 0x3B808081u);
    // Every byte value through the reader, in one material each.
    tds::Scene scene;
    for (int b = 0; b < 256; ++b)
        scene.materials.push_back(Plain("m" + std::to_string(b), static_cast<std::uint8_t>(b), 0, 0));
    // Material number b carries b as its red byte, so the index is also the input value.
    Model model;
    ASSERT_TRUE(Read(model, tds::WriteScene(scene)));
    ASSERT_EQ(model.materialCount, 256);
    // An 8-bit number times a float fits a double exactly, so the product is rounded just once, in
    // the cast back to float. The comparison allows no tolerance.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(model.materials[static_cast<std::size_t>(b)].diffuse[0],
                  static_cast<float>(static_cast<double>(b) * static_cast<double>(k)))
            << b;
}

TEST_F(TdsReader, MapFileNameReadLastStays)
{
    struct Case {
        const char* texture;
        const char* reflection;
        const char* expected;
    };
    // Texture and reflection maps share the material's single file name field, so with both
    // present "env.tga" replaces "tex.jpg".
    const Case cases[] = {{"tex.jpg", "", "tex.jpg"}, {"", "env.tga", "env.tga"}, {"tex.jpg", "env.tga", "env.tga"}};
    for (const Case& c : cases) {
        tds::Scene scene;
        tds::Material m = Plain("M");
        m.textureFile = c.texture;
        m.reflectionFile = c.reflection;
        scene.materials = {m};
        Model model;
        ASSERT_TRUE(Read(model, tds::WriteScene(scene)));
        EXPECT_STREQ(model.materials[0].textureFile, c.expected);
    }
}

TEST_F(TdsReader, CameraObjectHasNoGeometry)
{
    const auto bytes = EditorFile([](tds::Writer& w) {
        // A named object without a mesh still takes a place in the object list, with empty arrays,
        // so the triangle after it has index 1.
        w.Begin(tds::kNamedObject);
        w.Name("Camera01");
        w.Begin(tds::kCamera);
        for (int i = 0; i < 8; ++i)
            w.F32(1.0f);
        w.End();
        w.End();
        tds::WriteObject(w, Triangle("After"));
    });
    Model model;
    ASSERT_TRUE(Read(model, bytes));
    ASSERT_EQ(model.objectCount, 2);
    const MeshObject& camera = model.objects[0];
    EXPECT_STREQ(camera.name, "Camera01");
    EXPECT_EQ(camera.vertexCount, 0);
    EXPECT_EQ(camera.faceCount, 0);
    EXPECT_TRUE(camera.normals.empty());
    EXPECT_EQ(model.objects[1].vertexCount, 3);
}

TEST_F(TdsReader, TextureNamesRegisteredInMaterialOrderAcrossModels)
{
    tds::Scene first;
    // The first model registers "b.jpg" as 0 and "a.jpg" as 1, and C finds "b.jpg" again at 0.
    first.materials = {Textured("A", "b.jpg"), Plain("P"), Textured("B", "a.jpg"), Textured("C", "b.jpg")};
    tds::Scene second;
    // The registry carries over from the first model: "c.tga" becomes 2, "A.jpg" is a new name and
    // becomes 3, and "a.jpg" is found at 1. That makes four names for six textured materials.
    second.materials = {Textured("X", "c.tga"), Textured("Y", "A.jpg"), Textured("Z", "a.jpg")};
    Model m1, m2;
    ASSERT_TRUE(Read(m1, tds::WriteScene(first)));
    ASSERT_TRUE(Read(m2, tds::WriteScene(second)));
    EXPECT_EQ(m1.materials[0].textureIndex, 0);
    EXPECT_EQ(m1.materials[1].textureIndex, 0);  // no texture: left at 0
    EXPECT_EQ(m1.materials[2].textureIndex, 1);
    EXPECT_EQ(m1.materials[3].textureIndex, 0);
    EXPECT_EQ(m2.materials[0].textureIndex, 2);
    EXPECT_EQ(m2.materials[1].textureIndex, 3);  // case matters
    EXPECT_EQ(m2.materials[2].textureIndex, 1);
    ASSERT_EQ(TextureNameRegistry.count, 4);
    EXPECT_STREQ(TextureNameRegistry.names[3].data(), "A.jpg");
    // Reading only registers names; the texture table stays empty.
    EXPECT_EQ(TextureTable.count, 0) << "reading creates no texture";
}

}  // namespace
