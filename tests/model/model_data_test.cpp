// model_data_test.cpp: rotation, morphing toward another model and restoring, pending masks.
#include <gtest/gtest.h>

#include <memory>

#include "image/texture_table.h"
#include "app/platform.h"
#include "model/model.h"
#include "model/tds_reader.h"

namespace {

MeshObject WithVertices(std::vector<float> v)
{
    MeshObject o;
    o.vertexCount = static_cast<std::int32_t>(v.size() / 3);
    o.vertices = v;
    o.savedVertices = v;
    return o;
}

TEST(ModelData, SetRotationReachesEveryObject)
{
    Model none;
    none.SetRotation(1, 2, 3);  // nothing to turn
    EXPECT_TRUE(none.objects.empty());

    Model m;
    m.objects.resize(3);
    m.objectCount = 3;
    m.SetRotation(10, -20, 30.5f);
    for (const MeshObject& o : m.objects) {
        EXPECT_EQ(o.rotation[0], 10.0f);
        EXPECT_EQ(o.rotation[1], -20.0f);
        EXPECT_EQ(o.rotation[2], 30.5f);
    }
}

TEST(ModelData, GetPositionCopies)
{
    Model m;
    m.position = Vector3(1, 2, 3);
    Vector3 p = m.GetPosition();
    p.x = 9;
    EXPECT_EQ(m.position.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
}

TEST(ModelData, MorphAndRestore)
{
    Model a, b;
    a.objects = {WithVertices({0, 0, 0, 1, 1, 1}), MeshObject()};
    b.objects = {WithVertices({2, 4, 6, 1, 1, 1}), MeshObject()};

    a.MorphToward(b, 0.5f);
    EXPECT_EQ(a.objects[0].vertices, (std::vector<float>{1, 2, 3, 1, 1, 1}));
    EXPECT_TRUE(a.objects[0].morphed);
    EXPECT_TRUE(a.objects[1].morphed) << "set also for an object without vertices";

    a.RestoreVertices();
    EXPECT_EQ(a.objects[0].vertices, (std::vector<float>{0, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(a.objects[0].morphed);
    a.objects[0].vertices[0] = 5;  // not morphed any more: a restore leaves this alone
    a.RestoreVertices();
    EXPECT_EQ(a.objects[0].vertices[0], 5.0f);
    a.objects[0].vertices[0] = 0;

    // Two morphs without a restore: the restore goes back to the first morph's shape.
    a.MorphToward(b, 0.5f);
    a.MorphToward(b, 0.5f);
    EXPECT_EQ(a.objects[0].vertices[0], 1.5f);
    a.RestoreVertices();
    EXPECT_EQ(a.objects[0].vertices, (std::vector<float>{1, 2, 3, 1, 1, 1}));

    Model c;
    c.objects = {WithVertices({0.1f, -7.3f, 1000.0f})};
    Model d;
    d.objects = {WithVertices({123.456f, 0.2f, -3.5f})};
    c.MorphToward(d, 0.0f);
    EXPECT_EQ(c.objects[0].vertices, (std::vector<float>{0.1f, -7.3f, 1000.0f}));
    c.MorphToward(d, 1.0f);
    EXPECT_EQ(c.objects[0].vertices, d.objects[0].vertices);
}

TEST(ModelData, MorphTowardASmallerModelKeepsWhatItLacks)
{
    Model a, b;
    a.objects = {WithVertices({0, 0, 0, 4, 4, 4}), WithVertices({1, 1, 1})};
    b.objects = {WithVertices({2, 2, 2})};
    a.MorphToward(b, 1.0f);
    EXPECT_EQ(a.objects[0].vertices, (std::vector<float>{2, 2, 2, 4, 4, 4}));
    EXPECT_EQ(a.objects[1].vertices, (std::vector<float>{1, 1, 1}));
    a.RestoreVertices();
    EXPECT_EQ(a.objects[0].vertices, (std::vector<float>{0, 0, 0, 4, 4, 4}));
}

class PendingMasks : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateGameWindow("norvex", 640, 480);  // loading a texture needs a GL context
        ResetTextureState();
        ResetModelLoading();
    }
};

TEST_F(PendingMasks, LoadedAfterwardsInLoadOrderOncePerObject)
{
    auto first = std::make_unique<Model>();
    first->materials.resize(2);
    first->pendingMaskMaterials = {1, 1};
    Model second;
    second.materials.resize(1);
    second.pendingMaskMaterials = {0};
    auto gone = std::make_unique<Model>();
    gone->materials.resize(1);
    gone->pendingMaskMaterials = {0};

    // What the reader does for each model it finishes.
    QueueMaskLoads(*first);
    QueueMaskLoads(*gone);
    QueueMaskLoads(second);
    gone.reset();  // a destroyed model is forgotten

    // A model moved elsewhere keeps its place.
    Model moved(std::move(*first));
    first.reset();

    TextureTable.count = 5;  // as if the registered textures were loaded
    LoadPendingMaskTextures();
    EXPECT_EQ(TextureTable.count, 8);
    EXPECT_EQ(moved.materials[1].maskTexture, 6) << "the second object's load is kept";
    EXPECT_EQ(second.materials[0].maskTexture, 7);
    EXPECT_TRUE(moved.pendingMaskMaterials.empty());

    LoadPendingMaskTextures();  // nothing left to load
    EXPECT_EQ(TextureTable.count, 8);
}

}  // namespace
