// picture_target_test.cpp: the picture reaches the window letterboxed, on real GL (SDL's
// offscreen driver): through the 640x480 framebuffer scaled up, or drawn at the window's
// own resolution; black bars either way, and the game's GL state kept.
#include <gtest/gtest.h>

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

#include "app/picture_target.h"
#include "app/platform.h"

namespace {

struct Rgb {
    int r, g, b;
};

class PictureTargetTest : public ::testing::Test {
protected:
    void Open(int width, int height)
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("picture", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        bind_ = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
        InitGLState();
        // Whatever the window held before: the bars must not show it.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        InitGLState();
    }

    void TearDown() override
    {
        StopPictureTarget();
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
    }

    // What a frame of the game does: clear (within its scissor box), then draw; here a
    // quad over the right half of the picture in `right`, the left half staying black.
    static void DrawGamePicture(Rgb right)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3ub(static_cast<GLubyte>(right.r), static_cast<GLubyte>(right.g), static_cast<GLubyte>(right.b));
        glBegin(GL_QUADS);
        glVertex2f(0.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(0.0f, 1.0f);
        glEnd();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    // The window's pixels, bottom row first.
    std::vector<std::uint8_t> ReadWindow(int width, int height)
    {
        if (bind_)
            bind_(GL_READ_FRAMEBUFFER, 0);
        glFinish();
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        if (bind_ && PictureTarget.framebuffer)
            bind_(GL_READ_FRAMEBUFFER, PictureTarget.framebuffer);
        return pixels;
    }

    static Rgb At(const std::vector<std::uint8_t>& pixels, int width, int x, int y)
    {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind_ = nullptr;
};

void ExpectColour(Rgb got, Rgb want, const char* where)
{
    EXPECT_NEAR(got.r, want.r, 2) << where;
    EXPECT_NEAR(got.g, want.g, 2) << where;
    EXPECT_NEAR(got.b, want.b, 2) << where;
}

TEST_F(PictureTargetTest, PictureCentredWithBlackBarsThroughEitherTarget)
{
    struct Case {
        bool internal;
        PictureTargetKind kind;
        int width, height;
        PixelRect picture;
    };
    const Case cases[] = {
        {true, PictureTargetKind::Framebuffer, 1920, 1080, {240, 0, 1440, 1080}},
        {false, PictureTargetKind::Letterbox, 1920, 1080, {240, 0, 1440, 1080}},
        {true, PictureTargetKind::Framebuffer, 800, 700, {0, 50, 800, 600}},
        {false, PictureTargetKind::Letterbox, 800, 700, {0, 50, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.internal ? " through the framebuffer" : " at the window's resolution"));
        Open(c.width, c.height);
        ASSERT_EQ(StartPictureTarget(c.internal, SDL_GL_GetProcAddress, c.width, c.height), c.kind);
        const PixelRect& p = c.picture;
        // Two frames: the second must reach the window too (the target stays bound).
        for (const Rgb colour : {Rgb{0, 255, 0}, Rgb{0, 0, 255}}) {
            DrawGamePicture(colour);
            FinishPicture();
            const std::vector<std::uint8_t> px = ReadWindow(c.width, c.height);
            const int midY = p.y + p.height / 2, midX = p.x + p.width / 2;
            ExpectColour(At(px, c.width, p.x + 3, midY), {0, 0, 0}, "left half of the picture");
            ExpectColour(At(px, c.width, p.x + p.width - 4, midY), colour, "right half of the picture");
            ExpectColour(At(px, c.width, midX + 4, p.y + 2), colour, "the picture's bottom edge");
            ExpectColour(At(px, c.width, midX + 4, p.y + p.height - 3), colour, "the picture's top edge");
            if (p.x > 0) {
                ExpectColour(At(px, c.width, p.x - 2, midY), {0, 0, 0}, "left bar");
                ExpectColour(At(px, c.width, p.x + p.width + 1, midY), {0, 0, 0}, "right bar");
                ExpectColour(At(px, c.width, c.width - 1, c.height - 1), {0, 0, 0}, "right bar's corner");
            }
            if (p.y > 0) {
                ExpectColour(At(px, c.width, midX + 10, p.y - 2), {0, 0, 0}, "bottom bar");
                ExpectColour(At(px, c.width, midX + 10, p.y + p.height + 1), {0, 0, 0}, "top bar");
            }
            if (c.kind == PictureTargetKind::Framebuffer) {
                // Scaled with linear filtering: the edge between black and colour blends.
                bool blended = false;
                for (int x = midX - 4; x <= midX + 4; ++x) {
                    const Rgb v = At(px, c.width, x, midY);
                    const int channel = colour.g ? v.g : v.b;
                    blended = blended || (channel > 20 && channel < 235);
                }
                EXPECT_TRUE(blended) << "no blended pixel at the edge: not linearly filtered";
            }
        }
        // The game's state as it set it: scissored, and aimed at its own picture.
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        if (c.kind == PictureTargetKind::Framebuffer) {
            EXPECT_EQ(viewport[2], 640);
            EXPECT_EQ(viewport[3], 480);
        } else {
            EXPECT_EQ(viewport[0], p.x);
            EXPECT_EQ(viewport[1], p.y);
            EXPECT_EQ(viewport[2], p.width);
            EXPECT_EQ(viewport[3], p.height);
        }
        TearDown();
        window_ = nullptr;
        context_ = nullptr;
    }
}

TEST_F(PictureTargetTest, ASubmittedPictureIsTheOneSwappedIn)
{
    // The loop hands a picture over early and a step may clear and draw before the swap:
    // the window shows the picture handed over. Drawn straight into the letterbox it
    // cannot be handed over, and the swap finishes it as ever.
    struct Case {
        bool internal;
        bool handed;
        Rgb shown;
    };
    for (const Case c : {Case{true, true, {0, 255, 0}}, Case{false, false, {0, 0, 255}}}) {
        SCOPED_TRACE(c.internal ? "through the framebuffer" : "at the window's resolution");
        Open(800, 600);
        StartPictureTarget(c.internal, SDL_GL_GetProcAddress, 800, 600);
        DrawGamePicture({0, 255, 0});
        EXPECT_EQ(SubmitPicture(), c.handed);
        if (c.handed) {
            EXPECT_TRUE(SubmitPicture()) << "a second call hands nothing new over";
        }
        DrawGamePicture({0, 0, 255});
        CompletePicture();
        ExpectColour(At(ReadWindow(800, 600), 800, 700, 300), c.shown, "right half of the picture");
        // The next picture is finished by the swap again.
        DrawGamePicture({255, 0, 0});
        CompletePicture();
        ExpectColour(At(ReadWindow(800, 600), 800, 700, 300), {255, 0, 0}, "the next picture");
        TearDown();
        window_ = nullptr;
        context_ = nullptr;
    }
}

TEST_F(PictureTargetTest, WithoutFramebufferCallsTheLetterboxIsUsed)
{
    Open(1024, 768);
    const GlProcLookup nothing = [](const char*) -> void* { return nullptr; };
    EXPECT_EQ(StartPictureTarget(true, nothing, 1024, 768), PictureTargetKind::Letterbox);
}

TEST_F(PictureTargetTest, ResizeMovesTheLetterbox)
{
    Open(1280, 1024);
    StartPictureTarget(false, SDL_GL_GetProcAddress, 1000, 1000);
    ResizePictureTarget(1280, 1024);
    EXPECT_EQ(PictureTarget.picture.y, 32);
    EXPECT_EQ(PictureTarget.picture.height, 960);
    GLint scissor[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(scissor[1], 32);
    EXPECT_EQ(scissor[3], 960);
}

}  // namespace
