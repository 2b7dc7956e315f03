// offscreen_gl.h: a real GL context on SDL's offscreen driver for pixel-reading tests.
#pragma once

#include <SDL.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/platform.h"

// Opens a 640 x 480 offscreen window with a current context in the game's fixed state.
class OffscreenGL {
public:
    OffscreenGL()
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
        window_ = SDL_CreateWindow("test", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
        if (window_ == nullptr)
            return;
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr)
            return;
        SDL_GL_MakeCurrent(window_, context_);
        InitGLState();
    }
    ~OffscreenGL()
    {
        if (context_ != nullptr)
            SDL_GL_DeleteContext(context_);
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    bool ok() const { return context_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// The colour buffer as RGBA bytes, bottom row first.
struct Pixels {
    std::vector<std::uint8_t> rgba;
    std::array<int, 4> at(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

inline Pixels ReadPixels()
{
    glFinish();
    Pixels p;
    p.rgba.resize(640 * 480 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    return p;
}
