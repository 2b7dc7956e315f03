// gl_state_test.cpp: the fixed GL state, read back from a real (offscreen) context.
#include "app/headless/headless.h"
#include "app/platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// Opens a 640x480 window before each test and queries the GL context that comes with it, so the
// checks see what the driver holds. The fixture owns the window: SetUp replaces one left open,
// TearDown destroys it, and no test sees another's changes. Three tests only read state back; the
// last one changes the scissor box and clear colour and judges the result by pixels.
class GlStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        DestroyGameWindow();  // a fresh context: nothing left over from other tests
        CreateGameWindow("norvex", 640, 480);
        // A fatal failure in SetUp makes gtest skip the test body, so no GL query runs without a
        // context.
        ASSERT_TRUE(HeadlessWindowOpen());
    }
    void TearDown() override { DestroyGameWindow(); }
};

TEST_F(GlStateTest, CapabilitiesAfterInit)
{
    const struct {
        GLenum capability;
        bool enabled;
        const char* name;
    } cases[] = {
        {GL_CULL_FACE, true, "cull face"},   {GL_SCISSOR_TEST, true, "scissor"},
        {GL_DEPTH_TEST, false, "depth"},     {GL_LIGHTING, false, "lighting"},
        {GL_BLEND, false, "blend"},          {GL_TEXTURE_2D, false, "texture"},
        {GL_FOG, false, "fog"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(glIsEnabled(c.capability) == GL_TRUE, c.enabled) << c.name;
}

TEST_F(GlStateTest, ValuesAfterInit)
{
    const struct {
        GLenum query;
        GLint expected;
        const char* name;
    } cases[] = {
        {GL_SHADE_MODEL, GL_SMOOTH, "shade model"},
        {GL_CULL_FACE_MODE, GL_BACK, "cull face mode"},
        {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST, "perspective hint"},
        {GL_MATRIX_MODE, GL_MODELVIEW, "matrix mode"},
        {GL_STENCIL_CLEAR_VALUE, 0, "stencil clear"},
    };
    for (const auto& c : cases) {
        // -1 is none of the expected values, so a query that writes nothing cannot pass for the
        // stencil clear value of 0.
        GLint value = -1;
        glGetIntegerv(c.query, &value);
        EXPECT_EQ(value, c.expected) << c.name;
    }

    GLint box[4];
    glGetIntegerv(GL_VIEWPORT, box);
    // Plain arrays would compare by address, hence std::array; the outer parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((std::array<GLint, 4>{box[0], box[1], box[2], box[3]}), (std::array<GLint, 4>{0, 0, 640, 480}));
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ((std::array<GLint, 4>{box[0], box[1], box[2], box[3]}), (std::array<GLint, 4>{0, 0, 640, 480}));

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ((std::array<GLfloat, 4>{clear[0], clear[1], clear[2], clear[3]}),
              (std::array<GLfloat, 4>{0.0f, 0.0f, 0.0f, 0.5f}));
    GLfloat depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(depth, 1.0f);

    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_GE(stencilBits, 1);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 24);
}

TEST_F(GlStateTest, ProjectionIsA45DegreeSquarePerspective)
{
    // gluPerspective(45, 1.0, 0.1f, 5000): aspect 1, not 4:3.
    const double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    const double nearPlane = static_cast<double>(0.1f), farPlane = 5000.0;
    // GL returns matrices column by column, so each row of this listing is a column: -1 is element
    // 11 and the depth offset, about -0.2, element 14.
    const double expected[16] = {
        f, 0, 0, 0,
        0, f, 0, 0,
        0, 0, (farPlane + nearPlane) / (nearPlane - farPlane), -1,
        0, 0, 2 * farPlane * nearPlane / (nearPlane - farPlane), 0,
    };
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], expected[i], 1e-6) << "element " << i;

    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
}

TEST_F(GlStateTest, ClearFillsTheWholeScreenWithTheClearColour)
{
    // With the scissor box from the start-up state this clear covers the window. GL counts rows
    // from the bottom, so the box set next, y 240 to 479, is the upper half.
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 240, 640, 240);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<std::uint8_t> pixels = HeadlessReadPixels();
    ASSERT_EQ(pixels.size(), 640u * 480u * 3u);
    // Top row first: the upper half (scissored clear) is red, the lower half black.
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[(479u * 640u + 639u) * 3u], 0);
}

}  // namespace
