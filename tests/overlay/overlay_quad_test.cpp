// overlay_quad_test.cpp: textured, plain and blended overlay quads read back from real GL.
#include <gtest/gtest.h>

#include <GL/gl.h>


#include "image/texture_table.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"
#include "gl_helpers.h"
#include "gl_window.h"

namespace {

constexpr int kPictureIndex = 3;

class OverlayQuadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenTestWindow());
        ResetTextureState();
        // 2 x 2 picture, first row red and green, second row blue and white.
        MakeTableTexture(kPictureIndex, 2, 2,
                         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
        glDisable(GL_BLEND);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);  // 51 of 255
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        BeginOverlay();
    }

    static OverlayQuad Picture(float grey, float alpha, bool blend)
    {
        OverlayQuad q;
        q.texture = kPictureIndex;
        q.plain = false;
        q.blend = blend;
        q.red = q.green = q.blue = grey;
        q.alpha = alpha;
        return q;
    }

    // The pixel at the centre of a plane point.
    static std::array<int, 4> At(const Pixels& p, float x, float y)
    {
        const WindowPoint w = PlaneToWindow(x, y);
        return p.at(static_cast<int>(w.x), static_cast<int>(w.y));
    }

    static void ExpectRgb(std::array<int, 4> p, double r, double g, double b)
    {
        EXPECT_NEAR(p[0], r, 1.5);
        EXPECT_NEAR(p[1], g, 1.5);
        EXPECT_NEAR(p[2], b, 1.5);
    }

};

// Grey 0.5 without blending halves the picture and hides what was beneath; the picture's
// first row lies along the upper edge y1, also after a game has left sphere mapping on.
TEST_F(OverlayQuadTest, TexturedQuadShowsThePictureUprightAtItsColour)
{
    LeaveSphereMapOn();
    OverlayQuad q = Picture(0.5f, 1.0f, false);
    q.Draw(-0.3f, -0.2f, 0.3f, 0.4f);
    const Pixels p = ReadPixels();
    ExpectRgb(At(p, -0.15f, 0.25f), 127.5, 0, 0);        // upper left: red
    ExpectRgb(At(p, 0.15f, 0.25f), 0, 127.5, 0);         // upper right: green
    ExpectRgb(At(p, -0.15f, -0.05f), 0, 0, 127.5);       // lower left: blue
    ExpectRgb(At(p, 0.15f, -0.05f), 127.5, 127.5, 127.5);
    ExpectRgb(At(p, 0.4f, 0.0f), 51, 51, 51);            // outside: untouched
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

// Model drawing leaves sphere-map texture coordinates on after an environment-mapped
// object; the overlay must still show the picture by its own corners (the menu and the
// highscore table after a game).
TEST_F(OverlayQuadTest, PictureKeepsItsCornersAfterSphereMapping)
{
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    BeginOverlay();
    OverlayQuad q = Picture(0.5f, 1.0f, false);
    q.Draw(-0.3f, -0.2f, 0.3f, 0.4f);
    const Pixels p = ReadPixels();
    ExpectRgb(At(p, -0.15f, 0.25f), 127.5, 0, 0);
    ExpectRgb(At(p, 0.15f, 0.25f), 0, 127.5, 0);
    ExpectRgb(At(p, -0.15f, -0.05f), 0, 0, 127.5);
    ExpectRgb(At(p, 0.15f, -0.05f), 127.5, 127.5, 127.5);
}

TEST_F(OverlayQuadTest, BlendedQuadAddsAndSwitchesBlendingOffAfterwards)
{
    glBlendFunc(GL_ONE, GL_ZERO);
    OverlayQuad q = Picture(1.0f, 0.5f, true);
    q.Draw(-0.3f, -0.2f, 0.3f, 0.4f);
    const Pixels p = ReadPixels();
    ExpectRgb(At(p, -0.15f, 0.25f), 51 + 127.5, 51, 51);
    ExpectRgb(At(p, 0.15f, -0.05f), 51 + 127.5, 51 + 127.5, 51 + 127.5);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// A quad that does not blend itself leaves blending as it found it, and draws through it.
TEST_F(OverlayQuadTest, UnblendedQuadLeavesBlendingAlone)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    OverlayQuad q;  // plain red by default
    q.alpha = 1.0f;
    q.Draw(-0.3f, -0.2f, 0.3f, 0.4f);
    ExpectRgb(At(ReadPixels(), 0.0f, 0.1f), 255, 51, 51);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE);
}

// Plain quads fill with their colour even with a picture bound and texturing on; lighting
// and a depth buffer that would reject everything are switched off on the way.
TEST_F(OverlayQuadTest, PlainQuadFillsWithItsColourUnlitAndUndepthTested)
{
    glEnable(GL_TEXTURE_2D);
    BindTableTexture(kPictureIndex);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    OverlayQuad q;
    q.red = 0.0f;
    q.green = 0.5f;
    q.blue = 1.0f;
    q.alpha = 1.0f;
    q.Draw(-0.3f, -0.2f, 0.3f, 0.4f);
    ExpectRgb(At(ReadPixels(), 0.0f, 0.1f), 0, 127.5, 255);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(OverlayQuadTest, NewRecordIsAnOpaqueRedPlainQuadWithNoAlpha)
{
    const OverlayQuad q;
    EXPECT_EQ(q.texture, 0);
    EXPECT_EQ(q.alpha, 0.0f);
    EXPECT_FALSE(q.blend);
    EXPECT_EQ(q.red, 1.0f);
    EXPECT_EQ(q.green, 0.0f);
    EXPECT_EQ(q.blue, 0.0f);
    EXPECT_TRUE(q.plain);
}

}  // namespace
