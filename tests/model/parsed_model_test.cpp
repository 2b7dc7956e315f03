// parsed_model_test.cpp: parsing a 3DS file does nothing outside its model, and loading
// the parse, as often as the file would be read, does what reading it each time does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/headless/headless.h"
#include "image/texture_table.h"
#include "model/model.h"
#include "model/tds_reader.h"
#include "model_fixtures.h"

namespace {

using fixtures::Plain;
using fixtures::Textured;
using fixtures::Triangle;

// Checks that parsing a file once and loading the parse three times has the same effect as reading
// the file three times. Each case runs both ways from the same starting state, and Collect gathers
// the models together with what they left outside themselves: registered texture names and
// headless notes. The two Outcomes are then compared part by part. Collect has to run before the
// next Reset, which wipes that shared state.
struct Outcome {
    std::vector<std::unique_ptr<Model>> models;
    std::vector<std::string> registry;
    std::vector<std::string> notes;
    std::vector<std::vector<std::int32_t>> pending;  // taken now: a reset clears the queued lists
};

// Names, loading state and notes are shared by all models, so without this the second way would
// start with what the first one left behind.
void Reset()
{
    ResetTextureState();
    ResetModelLoading();
    HeadlessReset();
}

// Takes over the models but copies the notes, names and queued lists, so an Outcome stays valid
// after a reset.
Outcome Collect(std::vector<std::unique_ptr<Model>> models)
{
    Outcome outcome{std::move(models), {}, HeadlessNotes(), {}};
    for (const auto& model : outcome.models)
        outcome.pending.push_back(model->pendingMaskMaterials);
    // Only the first `count` entries of the name table are in use.
    for (std::int32_t i = 0; i < TextureNameRegistry.count; ++i)
        outcome.registry.emplace_back(TextureNameRegistry.names[static_cast<std::size_t>(i)].data());
    return outcome;
}

void ExpectSameModel(const Model& a, const Model& b)
{
    // These checks return from this function on a mismatch, so the loops below never index past
    // the end of `b`.
    ASSERT_EQ(a.objectCount, b.objectCount);
    ASSERT_EQ(a.materialCount, b.materialCount);
    ASSERT_EQ(a.objects.size(), b.objects.size());
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t i = 0; i < a.objects.size(); ++i) {
        const MeshObject& p = a.objects[i];
        const MeshObject& q = b.objects[i];
        EXPECT_STREQ(p.name, q.name);
        EXPECT_EQ(p.vertices, q.vertices);
        EXPECT_EQ(p.savedVertices, q.savedVertices);
        EXPECT_EQ(p.normals, q.normals);
        EXPECT_EQ(p.indices, q.indices);
        EXPECT_EQ(p.materialIndex, q.materialIndex);
        EXPECT_EQ(p.textured, q.textured);
        EXPECT_EQ(p.blended, q.blended);
        EXPECT_EQ(p.noDepthTest, q.noDepthTest);
    }
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        const Material& p = a.materials[i];
        const Material& q = b.materials[i];
        EXPECT_STREQ(p.textureFile, q.textureFile);
        EXPECT_EQ(p.textureIndex, q.textureIndex);
        EXPECT_EQ(p.isMask, q.isMask);
        EXPECT_EQ(p.diffuse[0], q.diffuse[0]);
    }
}

TEST(ParsedModel, StandsInForEveryReadOfItsFile)
{
    // A note, names new and already registered, a mask; a missing file; a file without
    // the main chunk.
    tds::Scene scene;
    // A version above 3 makes each read leave one note.
    scene.version = 4;
    // "wall.jpg" is a new name, "earlier.jpg" is already registered by `fresh`, and Glass,
    // material 1, becomes a mask through the object MSKpane.
    scene.materials = {Textured("Wall", "wall.jpg"), Plain("Glass"), Textured("Floor", "earlier.jpg")};
    scene.objects = {Triangle("MSKpane"), Triangle("Wall"), Triangle("Floor")};
    scene.objects[0].UseMaterial("Glass");
    scene.objects[1].UseMaterial("Wall");
    scene.objects[2].UseMaterial("Floor");
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"notes, names and a mask", fixtures::SaveTemp(tds::WriteScene(scene), "parsed_room.3ds")},
        {"missing file", std::string(::testing::TempDir()) + "parsed_missing.3ds"},
        {"no main chunk", fixtures::SaveTemp({'n', 'o', 't', ' ', '3', 'd', 's'}, "parsed_bad.3ds")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fresh = [] {
            Reset();
            RegisterTextureName("earlier.jpg");  // loaded before: keeps its index
        };

        fresh();
        std::vector<std::unique_ptr<Model>> read;
        for (int i = 0; i < 3; ++i) {
            read.push_back(std::make_unique<Model>());
            read.back()->Load(c.path.c_str());
        }
        const Outcome reading = Collect(std::move(read));

        fresh();
        std::unique_ptr<ParsedModel> parsed = ParseModelFile(c.path.c_str());
        // The parse itself: nothing registered, shown or queued.
        EXPECT_EQ(TextureNameRegistry.count, 1);
        // These checks stand before the first LoadParsedModel, because loading is what adds the
        // notes, queued masks and texture indices.
        EXPECT_TRUE(HeadlessNotes().empty());
        EXPECT_TRUE(parsed->model.pendingMaskMaterials.empty());
        for (const Material& material : parsed->model.materials)
            EXPECT_EQ(material.textureIndex, 0);

        std::vector<std::unique_ptr<Model>> loaded;
        for (int i = 0; i < 3; ++i) {
            loaded.push_back(std::make_unique<Model>());
            // The first two loads must leave the parse intact for the next one. The third hands it
            // over by move, so `parsed` is not used after this loop.
            if (i < 2)
                LoadParsedModel(*parsed, *loaded.back());
            else
                LoadParsedModel(std::move(*parsed), *loaded.back());
        }
        const Outcome loading = Collect(std::move(loaded));

        EXPECT_EQ(loading.registry, reading.registry);
        EXPECT_EQ(loading.notes, reading.notes);
        EXPECT_EQ(loading.pending, reading.pending);
        for (std::size_t i = 0; i < reading.models.size(); ++i)
            ExpectSameModel(*reading.models[i], *loading.models[i]);

        // The room does what it is there for: a note, a new name and a mask per read.
        if (reading.models[0]->objectCount > 0) {
            // Only the room has objects, so the other two cases skip this. Three reads give three
            // notes and three lists holding material 1, while "wall.jpg" is registered once, after
            // "earlier.jpg".
            EXPECT_EQ(reading.notes.size(), 3u);
            EXPECT_EQ(reading.registry, (std::vector<std::string>{"earlier.jpg", "wall.jpg"}));
            EXPECT_EQ(reading.pending, (std::vector<std::vector<std::int32_t>>(3, {1})));
        }
    }
    // Leaves no names or notes behind for tests that run later in the same process.
    Reset();
}

}  // namespace
