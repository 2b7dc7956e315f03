// model_draw_test.cpp: model drawing on a real offscreen GL context: the state it leaves
// behind, what reaches the picture, and the arrays it hands to the graphics library.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstring>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "image/texture_table.h"
#include "model/camera_pose.h"
#include "model/model.h"
#include "model_fixtures.h"

namespace {

// A square of side 2 centred on the origin in the plane z = 0, facing +z.
MeshObject Square(const char* name, int materialIndex)
{
    // The arrays and the counts are set by hand and have to agree: 4 vertices of 3 floats make 12
    // floats, and 2 triangles of 3 corners make 6 indices. Tests that need a mismatch change one
    // side afterwards.
    MeshObject o;
    std::strncpy(o.name, name, sizeof o.name - 1);
    o.vertexCount = 4;
    o.faceCount = 2;
    o.vertices = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    o.savedVertices = o.vertices;
    // Both triangles run counter-clockwise seen from +z, GL's default front side, so back-face
    // culling keeps the square until it is turned round.
    o.faces = {0, 1, 2, 0, 2, 3};
    o.indices = {0, 1, 2, 0, 2, 3};
    o.materialIndex = materialIndex;
    o.ComputeNormals();
    return o;
}

Material Coloured(float r, float g, float b)
{
    Material m;
    m.SetDiffuse(r, g, b, 1.0f);
    return m;
}

// Stores a one-texel texture in the given slot of the table, so any texture coordinate yields the
// same colour. The count only ever grows: index 1 in an empty table makes it 2, while index 0 in a
// table of 2 leaves it at 2.
void MakeSolidTexture(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const std::uint8_t texel[4] = {r, g, b, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    TextureTable.glNames[static_cast<std::size_t>(index)] = name;
    if (TextureTable.count <= index)
        TextureTable.count = index + 1;
}

// Reads the picture where the view axis meets it. A square centred on that axis covers this pixel,
// and black means that nothing was drawn since the last clear.
std::array<std::uint8_t, 3> CentrePixel()
{
    glFinish();
    std::array<std::uint8_t, 3> rgb{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(HeadlessWidth / 2, HeadlessHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Only for state that holds a single value: a query such as GL_VIEWPORT returns four and would
// write past v.
GLint Integer(GLenum what)
{
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

std::array<float, 4> CurrentColour()
{
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

// Gives each test a GL context in a known state and one model ready to be filled. GL state, the
// texture table and the camera pose are global, so what one test changes has to be undone here
// before the next begins.
class ModelDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window comes first because the GL calls below need its context. If the assertion
        // after it fails, googletest skips the test body.
        CreateGameWindow("norvex", HeadlessWidth, HeadlessHeight);
        ASSERT_TRUE(HeadlessWindowOpen());
        InitGLState();
        ResetTextureState();
        CameraPose = {};
        // What a draw may switch on starts switched off, so a test that finds depth testing or a
        // client array enabled knows that the draw did it.
        for (GLenum cap : {GL_BLEND, GL_LIGHTING, GL_TEXTURE_2D, GL_COLOR_MATERIAL, GL_DEPTH_TEST, GL_TEXTURE_GEN_S,
                           GL_TEXTURE_GEN_T, GL_FOG})
            glDisable(cap);
        for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
            glDisableClientState(array);
        // Deliberately not GL_LEQUAL, the function a plain object selects, so that the change can
        // be seen.
        glDepthFunc(GL_LESS);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Ten units in front of the eye, which looks along -z.
        model.position = Vector3(0, 0, -10);
    }
    // GL keeps an error flag until it is read, so this single check catches a bad call made
    // anywhere in the test.
    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    Model model;
};

TEST_F(ModelDraw, PlainObjectSetsMaterialColourDepthAndCulling)
{
    model.materials = {Coloured(1, 0, 0)};
    model.objects = {Square("plain", 0)};
    model.DrawModel();

    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{255, 0, 0}));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(CurrentColour(), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // GL's own default shininess is 0, so a value of 1 must have been set.
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 1.0f);
    // Nobody gave the object a position: drawing passes the model's own on to it.
    EXPECT_EQ(model.objects[0].position[2], -10.0f);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1) << "the matrix is restored";

    // Depth testing already on: the function is left alone.
    glDepthFunc(GL_ALWAYS);
    model.DrawModel();
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);
}

TEST_F(ModelDraw, BackFacesAreCulled)
{
    model.materials = {Coloured(1, 1, 1)};
    model.objects = {Square("turned", 0)};
    model.SetRotation(0, 180, 0);
    model.DrawModel();
    // Half a turn about y points the front away from the eye, so the white square is dropped and
    // the cleared black remains.
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST_F(ModelDraw, ModelWithoutMaterialsDrawsWhite)
{
    // Material index 0 names nothing while the list is empty; the draw has to fall back to white
    // instead of looking it up.
    model.objects = {Square("bare", 0)};
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(CurrentColour(), (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(ModelDraw, MaskObjectIsHiddenButSetsColourAndDepth)
{
    model.materials = {Coloured(0, 1, 0)};
    model.materials[0].isMask = true;
    model.objects = {Square("MSKx", 0)};
    glEnable(GL_TEXTURE_2D);  // a hidden object leaves texturing as it was
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_TRUE(model.objects[0].hiddenByMask);
    EXPECT_EQ(model.objects[0].position[2], -10.0f);
    // Colour and depth testing are set before the mask check ends the object's draw, so a hidden
    // object still affects the state that the next one starts from. The arrays come after the
    // check and stay off.
    EXPECT_EQ(CurrentColour(), (std::array<float, 4>{0, 1, 0, 1}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));

    model.materials[0].isMask = false;  // read again at every draw
    model.DrawModel();
    // Hiding follows the material's isMask flag and not the object's name, which still begins with
    // MSK here.
    EXPECT_FALSE(model.objects[0].hiddenByMask);
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{0, 255, 0}));
}

TEST_F(ModelDraw, TexturedObjectBindsItsTableEntry)
{
    MakeSolidTexture(0, 255, 0, 0);
    MakeSolidTexture(1, 0, 0, 255);
    // White leaves the texel's colour unchanged when the two are multiplied. Slot 0 is red and
    // slot 1 blue, so a blue pixel shows that the material's index was used.
    model.materials = {Coloured(1, 1, 1)};
    model.materials[0].textureIndex = 1;
    model.objects = {Square("tex", 0)};
    model.objects[0].textured = true;
    model.objects[0].texCoordCount = 4;
    model.objects[0].texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{0, 0, 255}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), TextureTable.glNames[1]);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

TEST_F(ModelDraw, TexturedWithoutEnoughTexCoordsDrawsUntextured)
{
    MakeSolidTexture(0, 0, 0, 255);
    model.materials = {Coloured(1, 1, 0)};
    model.objects = {Square("tex", 0)};
    model.objects[0].textured = true;
    // Three coordinates for four vertices: the fourth would be read past the end of the array, so
    // the object falls back to its plain colour. Texturing and the coordinate array are switched
    // on beforehand to show that the draw switches them off.
    model.objects[0].texCoordCount = 3;
    model.objects[0].texCoords = {0, 0, 1, 0, 1, 1};
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{255, 255, 0}));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

TEST_F(ModelDraw, EnvironmentMappedObjectGeneratesCoordinates)
{
    MakeSolidTexture(0, 0, 255, 255);
    model.materials = {Coloured(1, 1, 1)};  // no texture file: texture index 0
    model.objects = {Square("ENVball", 0)};
    model.objects[0].envMapped = true;
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{0, 255, 255}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_SPHERE_MAP);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), TextureTable.glNames[0]);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));

    // Generation stays on after a plain object; texturing does not.
    model.objects[0].envMapped = false;
    model.DrawModel();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(ModelDraw, TexturedObjectAfterAnEnvironmentMappedOneUsesItsOwnCoordinates)
{
    // Left half red, right half blue; the textured square reads only the left half.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const std::uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's default minifying filter expects mipmaps, and a 2x1 texture with only its first level
    // would count as incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    TextureTable.glNames[0] = name;
    TextureTable.count = 1;
    model.materials = {Coloured(1, 1, 1)};
    // Both squares lie at the same depth. Under GL_LEQUAL the second still paints over the first,
    // where GL_LESS would reject it.
    model.objects = {Square("ENVball", 0), Square("picture", 0)};
    model.objects[0].envMapped = true;
    model.objects[1].textured = true;
    model.objects[1].texCoordCount = 4;
    // The horizontal coordinates run from 0.1 to 0.2, well inside the red half below 0.5. If
    // generation were still on, GL would ignore this array and compute its own coordinates.
    model.objects[1].texCoords = {0.1f, 0.5f, 0.2f, 0.5f, 0.2f, 0.5f, 0.1f, 0.5f};
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{255, 0, 0}));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

TEST_F(ModelDraw, BlendedObjectSetUp)
{
    // noDepthTest is what the object is given, depthAfter whether depth testing should be on once
    // it is drawn.
    struct Case {
        const char* what;
        bool noDepthTest;
        bool depthAfter;
    };
    const Case cases[] = {{"any model but the arena", true, false}, {"the arena", false, true}};
    for (const Case& c : cases) {
        // Called again by hand for each case. Without the fresh clear, the second case would add
        // its grey to the first one's: 128 + 128 saturates at 255.
        SetUp();
        model.materials = {Coloured(0.5f, 0.5f, 0.5f)};
        model.objects = {Square("BLEglow", 0), Square("after", 0)};
        model.objects[0].blended = true;
        model.objects[0].noDepthTest = c.noDepthTest;
        model.objects.pop_back();
        // Lighting and culling are switched on first, so finding them off afterwards proves that
        // the blended set-up did it.
        glEnable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        model.DrawModel();
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << c.what << ": blending ends with the object";
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << c.what;
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.depthAfter) << c.what;
        if (c.depthAfter) {
            EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS) << c.what;
        }
        EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA) << c.what;
        EXPECT_EQ(Integer(GL_BLEND_DST), GL_ONE) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY)) << c.what << ": blended objects supply no normals";
        // Additive: half grey on black.
        const auto px = CentrePixel();
        // With alpha 1 the sum is 0.5 * 255 + 0 = 127.5, which may round either way, hence the
        // tolerance of 1. The two triangles share a diagonal through the middle of the square, but
        // GL draws a pixel on a shared edge only once, so the grey is not added twice.
        EXPECT_NEAR(px[0], 128, 1) << c.what;
    }
}

TEST_F(ModelDraw, BlendedObjectWhileBlendingIsOnMakesNoSetUp)
{
    model.materials = {Coloured(1, 1, 1)};
    model.objects = {Square("BLEa", 0), Square("BLEb", 0), Square("plain", 0)};
    model.objects[0].blended = true;
    model.objects[1].blended = true;
    model.objects[1].position[0] = 0;
    // Whether blending is already on decides if a blended object makes its set-up. GL_ONE, GL_ZERO
    // differs from the pair the set-up chooses, so finding it afterwards shows that the set-up was
    // skipped.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glEnable(GL_LIGHTING);

    model.objects.resize(1);
    model.DrawModel();
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "switched off at the end anyway";
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "no set-up was made";
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // The next blended object finds blending off and makes the full set-up; the plain
    // object after it is drawn unlit.
    model.objects = {Square("BLEb", 0), Square("plain", 0)};
    model.objects[0].blended = true;
    glEnable(GL_BLEND);
    model.DrawModel();
    // Blending was on at the start, so the set-up was skipped again and lighting survived. That
    // draw also ended with blending off, which is what the next one needs.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glDisable(GL_BLEND);
    model.DrawModel();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    // The blend function and the disabled lighting outlast the blended object; the plain object
    // restores only culling and the normal array.
    EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << "the plain object turns culling back on";
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
}

TEST_F(ModelDraw, CameraPoseMovesAndTurnsTheView)
{
    model.materials = {Coloured(1, 0, 1)};
    model.objects = {Square("plain", 0)};

    // Behind a camera that looks the other way: nothing.
    model.position = Vector3(0, 0, 10);
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{0, 0, 0}));

    // Turned round (yaw 180) the camera sees it; the square is also turned round so that
    // its front faces the camera.
    CameraPose.yaw = 180;
    // The camera now looks along +z at a square whose front also points to +z, away from it.
    // Without this half turn the square would be culled.
    model.SetRotation(0, 180, 0);
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{255, 0, 255}));

    // Moving the camera sideways by 50 moves the square out of sight.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Ten units away, a 45-degree view reaches about 4.1 units from its axis (10 * tan 22.5), so
    // 50 is far outside. The clear before it removes the magenta of the previous draw.
    CameraPose.x = 50;
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST_F(ModelDraw, ObjectWithoutTrianglesAndBorrowedVertices)
{
    model.materials = {Coloured(1, 1, 1)};
    model.objects = {MeshObject(), Square("plain", 0)};
    model.objects[0].vertexCount = 0;
    // The second object is drawn from a scratch buffer, shrunk to a quarter.
    const std::vector<float> scratch = {-0.25f, -0.25f, 0, 0.25f, -0.25f, 0, 0.25f, 0.25f, 0, -0.25f, 0.25f, 0};
    // The object only borrows this pointer. GL receives the same address, as checked below, so the
    // buffer has to stay alive and unchanged until the draw is done.
    model.objects[1].drawVertices = scratch.data();
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{255, 255, 255}));
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, scratch.data());
    // Ten units away under the stretched 45-degree view a square of side 0.5 spans about
    // 39 pixels across (its own vertices would span 155).
    glFinish();
    // The strip is 100 pixels wide, centred on the square: the borrowed vertices light about 39 of
    // them (155 * 0.5 / 2), while the object's own would light all 100.
    std::uint8_t row[3 * 100];
    glReadPixels(HeadlessWidth / 2 - 50, HeadlessHeight / 2, 100, 1, GL_RGB, GL_UNSIGNED_BYTE, row);
    int lit = 0;
    for (int i = 0; i < 100; ++i)
        lit += row[3 * i] == 255;
    EXPECT_NEAR(lit, 39, 3);
}

TEST_F(ModelDraw, ArraysShorterThanTheCountsAreNotHandedOver)
{
    model.materials = {Coloured(1, 1, 1)};
    model.objects = {Square("plain", 0), Square("short", 0)};
    // Missing normals do not stop the object: it is drawn without them, and with lighting off its
    // colour is the same.
    model.objects[0].normals.clear();  // never computed
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{255, 255, 255}));

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model.objects = {Square("short", 0)};
    // Six floats hold two vertices, but the indices go up to 3. GL would read beyond the array, so
    // the object is not drawn at all.
    model.objects[0].vertices.resize(6);  // fewer vertices than the triangles name
    model.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST_F(ModelDraw, MaskObjectsDoNotShiftTheRegisteredTextures)
{
    // Loading as the game does: models read (registering names), the sweep, then masks.
    tds::Scene scene;
    scene.materials = {fixtures::Textured("floor", "floor.jpg"), fixtures::Plain("mask")};
    tds::Object floor;
    floor.name = "floor";
    floor.vertices = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    floor.faces = {0, 1, 2, 0, 2, 3};
    floor.texCoords = {0, 0, 1, 0, 1, 1, 0, 1};
    floor.UseMaterial("floor");
    tds::Object mask = floor;
    mask.name = "MSKfloor";
    // The copy brings along the floor's face group, which has to go before the same faces are
    // given to the mask material.
    mask.groups.clear();
    mask.UseMaterial("mask");
    scene.objects = {floor, mask};
    ResetModelLoading();
    Model house;
    ASSERT_TRUE(fixtures::Read(house, tds::WriteScene(scene)));
    EXPECT_EQ(TextureTable.count, 0) << "reading creates no texture";
    // The order matters. Reading only notes the name floor.jpg, the sweep loads it into slot 0,
    // and the mask's texture is appended as slot 1. A mask loaded during reading would take slot
    // 0, and the floor's index 0 would then show the mask.
    LoadRegisteredTextures();
    LoadPendingMaskTextures();
    ASSERT_EQ(TextureTable.count, 2);
    EXPECT_EQ(house.materials[0].textureIndex, 0);
    EXPECT_EQ(house.materials[1].maskTexture, 1);

    MakeSolidTexture(0, 10, 200, 30);  // stands in for floor.jpg
    house.position = Vector3(0, 0, -10);
    house.DrawModel();
    EXPECT_EQ(CentrePixel(), (std::array<std::uint8_t, 3>{10, 200, 30}));
    // The mask object has the floor's shape at the same depth and comes later, so if it were drawn
    // it would cover the floor's colour.
    EXPECT_TRUE(house.objects[1].hiddenByMask);
}

}  // namespace
