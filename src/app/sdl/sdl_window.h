// sdl_window.h: the game window and its GL context, shared by the window code and main.
#pragma once

#include <SDL.h>

struct SdlWindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;  // the display really switched to 640x480
    int depthBits = 0;        // what the context got
};
extern SdlWindowState GameWindow;

// The buffer swap after each frame; nothing once the window is gone.
void SwapGameWindow();
