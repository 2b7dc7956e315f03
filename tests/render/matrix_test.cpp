// matrix_test.cpp: the matrices the render layer keeps are the ones GL builds itself.
//
// The GLES 2 renderer draws with our matrices, the classic one with GL's; on a classic
// context both exist, so GL serves as the oracle for our arithmetic.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "render/render.h"

namespace {

struct MatrixCase {
    const char* name;
    std::function<void()> steps;
};

void ExpectSameMatrix(GLenum which, const float* ours, const char* name)
{
    float gl[16];
    glGetFloatv(which, gl);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ours[i], gl[i], 1e-4f * (1.0f + std::fabs(gl[i]))) << name << ", element " << i;
}

TEST(RenderMatrices, ModelviewFollowsGl)
{
    HeadlessReset();
    CreateGameWindow("norvex", HeadlessWidth, HeadlessHeight);
    ASSERT_TRUE(HeadlessWindowOpen());
    ASSERT_EQ(render::CurrentApi(), render::Api::Classic);

    // Each mistake these catch: rotation sign or axis, multiplying on the wrong side,
    // an axis left unnormalised, push/pop not restoring, identity not resetting.
    const std::vector<MatrixCase> cases = {
        {"rotate about x", [] { render::Rotate(30.0f, 1, 0, 0); }},
        {"rotate about y", [] { render::Rotate(-75.5f, 0, 1, 0); }},
        {"rotate about z", [] { render::Rotate(200.0f, 0, 0, 1); }},
        {"rotate about a long skew axis", [] { render::Rotate(41.0f, 2, -3, 6); }},
        {"translate then rotate",
         [] {
             render::Translate(10, -20, -300);
             render::Rotate(45.0f, 0, 1, 0);
         }},
        {"the model drawing's chain",
         [] {
             render::Rotate(30.0f, 1, 0, 0);
             render::Rotate(-135.0f, 0, 1, 0);
             render::Rotate(0.0f, 0, 0, 1);
             render::Translate(120.5f, -200.0f, 310.25f);
             render::Rotate(12.0f, 1, 0, 0);
             render::Rotate(270.0f, 0, 1, 0);
             render::Rotate(-3.0f, 0, 0, 1);
         }},
        {"push, change, pop",
         [] {
             render::Translate(0, 0, -1.2f);
             render::PushMatrix();
             render::Rotate(90.0f, 0, 0, 1);
             render::Translate(5, 5, 5);
             render::PopMatrix();
         }},
        {"identity after a chain",
         [] {
             render::Rotate(33.0f, 1, 1, 0);
             render::LoadIdentity();
             render::Translate(0, 0, -1.2f);
         }},
    };
    for (const MatrixCase& c : cases) {
        render::LoadIdentity();
        c.steps();
        ExpectSameMatrix(GL_MODELVIEW_MATRIX, render::ModelviewMatrix(), c.name);
    }
    // InitGLState's projection (45 degrees, aspect 1, near 0.1f, far 5000).
    ExpectSameMatrix(GL_PROJECTION_MATRIX, render::ProjectionMatrix(), "projection");
}

}  // namespace
