// sdl_window.h: the game window and its GL context, shared by the window code and main.
#pragma once

#include <SDL.h>

struct SdlWindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;  // the display really switched to 640x480
    int depthBits = 0;        // what the context got
    // Outside --classic: full screen on the desktop, or a window.
    bool desktopFullscreen = false;
    int windowedWidth = 0;  // the size a window gets, in screen units
    int windowedHeight = 0;
    bool vsync = false;      // the driver took the swap interval
    int refreshRate = 0;     // of the window's display, 0 when unknown
    bool away = false;       // lost the keyboard, or minimised
};
extern SdlWindowState GameWindow;

// Full screen to window and back (Alt+Enter, F11); nothing in --classic.
void ToggleGameWindowFullscreen();

// The window's own events: size, focus, minimising. Called for every SDL event.
void HandleGameWindowEvent(const SDL_Event& event);

// The buffer swap after each frame; nothing once the window is gone.
void SwapGameWindow();
