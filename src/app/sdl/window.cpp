// window.cpp: the full-screen window with its double-buffered GL context.
#include "app/sdl/sdl_port.h"

#include "app/platform.h"

#include <SDL_opengl.h>

#include <cstdio>

SdlWindowState GameWindow;

namespace {

// True when the display offers exactly width x height, so that full screen is a real
// mode change to that size rather than a stretch or a larger mode.
bool FindExactMode(int width, int height, SDL_DisplayMode& mode)
{
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    want.format = SDL_PIXELFORMAT_RGB888;
    if (!SDL_GetClosestDisplayMode(0, &want, &mode))
        return false;
    return mode.w == width && mode.h == height;
}

bool OpenWindow(const char* title, int width, int height, int depthBits)
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);

    // Created as a borderless window at the top-left corner: that is also what stays
    // when the display cannot switch to the game's mode.
    SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!window)
        return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        return false;
    }
    GameWindow.window = window;
    GameWindow.context = context;
    GameWindow.depthBits = depthBits;
    return true;
}

}  // namespace

void CreateGameWindow(const char* title, int width, int height)
{
    if (!title)
        title = "Untitled";
    if (GameWindow.window)
        return;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogLine("norvex: no video (%s)", SDL_GetError());
        return;
    }

    // A 32-bit depth buffer first; where no visual has one, a new window with 24 bits
    // (the visual is fixed when the window is made, so only a new window can change it).
    if (!OpenWindow(title, width, height, 32) && !OpenWindow(title, width, height, 24)) {
        LogLine("norvex: no OpenGL window (%s)", SDL_GetError());
        return;
    }

    SDL_DisplayMode mode{};
    if (FindExactMode(width, height, mode) && SDL_SetWindowDisplayMode(GameWindow.window, &mode) == 0 &&
        SDL_SetWindowFullscreen(GameWindow.window, SDL_WINDOW_FULLSCREEN) == 0)
        GameWindow.fullscreen = true;

    SDL_GL_MakeCurrent(GameWindow.window, GameWindow.context);
    // Frames are paced by the loop; waiting for the vertical blank as well would round
    // every frame up to a multiple of the refresh period.
    SDL_GL_SetSwapInterval(0);
    SDL_ShowWindow(GameWindow.window);
    SDL_RaiseWindow(GameWindow.window);
    SDL_SetWindowInputFocus(GameWindow.window);
    SDL_ShowCursor(SDL_DISABLE);
    // The viewport InitGLState sets stays 640x480 whatever size the window ends up.
    InitGLState();
}

void DestroyGameWindow()
{
    if (!GameWindow.window)
        return;
    if (GameWindow.fullscreen)
        SDL_SetWindowFullscreen(GameWindow.window, 0);  // back to the desktop mode
    SDL_GL_MakeCurrent(GameWindow.window, nullptr);
    SDL_GL_DeleteContext(GameWindow.context);
    SDL_DestroyWindow(GameWindow.window);
    GameWindow = SdlWindowState{};
}

void SwapGameWindow()
{
    if (!GameWindow.window)
        return;
    // A swap flushes on a real window, but on a pbuffer (SDL's offscreen driver) it does
    // nothing at all: without the flush the driver queues frame after frame, tens of
    // megabytes of them, and draws none until its queue is full.
    glFlush();
    SDL_GL_SwapWindow(GameWindow.window);
}
