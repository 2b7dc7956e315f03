// window.cpp: the full-screen window with its double-buffered GL context.
#include "app/sdl/sdl_window.h"

#include "app/display_geometry.h"
#include "app/display_settings.h"
#include "app/picture_target.h"
#include "app/platform.h"
#include "app/shell_core.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <string>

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

bool OpenWindow(const char* title, int x, int y, int width, int height, Uint32 flags, int depthBits)
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);

    SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | flags);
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

// A 32-bit depth buffer first; where no visual has one, a new window with 24 bits (the
// visual is fixed when the window is made, so only a new window can change it).
bool OpenWindowWithDepth(const char* title, int x, int y, int width, int height, Uint32 flags)
{
    return OpenWindow(title, x, y, width, height, flags, 32) || OpenWindow(title, x, y, width, height, flags, 24);
}

void FollowDrawableSize()
{
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(GameWindow.window, &width, &height);
    if (width > 0 && height > 0)
        ResizePictureTarget(width, height);
}

SDL_Rect DisplayBounds()
{
    const int display = GameWindow.window ? std::max(0, SDL_GetWindowDisplayIndex(GameWindow.window)) : 0;
    SDL_Rect bounds{0, 0, 640, 480};
    SDL_GetDisplayBounds(display, &bounds);
    return bounds;
}

// Desktop full screen. The window is first made to cover the display by hand, which is
// all there is where no window manager acts on the full-screen request (a bare X server);
// SDL takes no size while it holds a window full screen, so this comes first.
void EnterDesktopFullscreen()
{
    SDL_Window* window = GameWindow.window;
    const SDL_Rect bounds = DisplayBounds();
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
    GameWindow.desktopFullscreen = true;
}

void EnterWindow()
{
    SDL_Window* window = GameWindow.window;
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowResizable(window, SDL_TRUE);
    SDL_SetWindowSize(window, GameWindow.windowedWidth, GameWindow.windowedHeight);
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_ShowCursor(SDL_ENABLE);  // a window shares the desktop with the pointer
    GameWindow.desktopFullscreen = false;
}

// The modern window: full screen at the desktop's own mode or a resizable window, the
// picture letterboxed in it, vsync asked for.
bool CreateDisplayWindow(const char* title)
{
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = WindowScaleFor(usable.w, usable.h);
    const bool chosen = Display.windowWidth > 0 && Display.windowHeight > 0;
    GameWindow.windowedWidth = chosen ? Display.windowWidth : 640 * scale;
    GameWindow.windowedHeight = chosen ? Display.windowHeight : 480 * scale;
    SDL_Rect bounds{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &bounds);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const bool opened = Display.windowed
                            ? OpenWindowWithDepth(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                  GameWindow.windowedWidth, GameWindow.windowedHeight, flags)
                            : OpenWindowWithDepth(title, bounds.x, bounds.y, bounds.w, bounds.h,
                                                  flags | SDL_WINDOW_BORDERLESS);
    if (!opened)
        return false;
    // Smaller than this the picture is too small to play, and a zero-sized drawable
    // would leave the letterbox nothing to work with.
    SDL_SetWindowMinimumSize(GameWindow.window, 320, 240);
    if (Display.windowed)
        EnterWindow();
    else
        EnterDesktopFullscreen();

    SDL_GL_MakeCurrent(GameWindow.window, GameWindow.context);
    GameWindow.vsync = Display.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!Display.vsync)
        SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(GameWindow.window, &mode) == 0)
        GameWindow.refreshRate = mode.refresh_rate;
    SDL_ShowWindow(GameWindow.window);
    SDL_RaiseWindow(GameWindow.window);
    SDL_SetWindowInputFocus(GameWindow.window);
    InitGLState();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(GameWindow.window, &width, &height);
    StartPictureTarget(Display.scale == PictureScale::Internal,
                       [](const char* name) { return SDL_GL_GetProcAddress(name); }, width, height);
    return true;
}

}  // namespace

void ToggleGameWindowFullscreen()
{
    if (!GameWindow.window || Display.classic)
        return;
    if (GameWindow.desktopFullscreen)
        EnterWindow();
    else
        EnterDesktopFullscreen();
    FollowDrawableSize();
}

void HandleGameWindowEvent(const SDL_Event& event)
{
    if (event.type != SDL_WINDOWEVENT || !GameWindow.window || event.window.windowID != SDL_GetWindowID(GameWindow.window))
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        FollowDrawableSize();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        GameWindow.away = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        GameWindow.away = false;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        // Back on screen; where the keyboard is not back with it, its own event follows.
        if (SDL_GetWindowFlags(GameWindow.window) & SDL_WINDOW_INPUT_FOCUS)
            GameWindow.away = false;
        break;
    default:
        break;
    }
}

bool CreateGameWindow(const char* title, int width, int height)
{
    if (!title)
        title = "Untitled";
    if (GameWindow.window)
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return FailToOpenWindow(std::string("no video (") + SDL_GetError() + ")");

    if (!Display.classic) {
        if (!CreateDisplayWindow(title))
            return FailToOpenWindow(std::string("no OpenGL window (") + SDL_GetError() + ")");
        return true;
    }

    // Created as a borderless window at the top-left corner: that is also what stays
    // when the display cannot switch to the game's mode.
    if (!OpenWindowWithDepth(title, 0, 0, width, height, SDL_WINDOW_BORDERLESS))
        return FailToOpenWindow(std::string("no OpenGL window (") + SDL_GetError() + ")");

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
    return true;
}

void DestroyGameWindow()
{
    if (!GameWindow.window)
        return;
    if (GameWindow.fullscreen)
        SDL_SetWindowFullscreen(GameWindow.window, 0);  // back to the desktop mode
    StopPictureTarget();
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
    CompletePicture();
    glFlush();
    SDL_GL_SwapWindow(GameWindow.window);
}
