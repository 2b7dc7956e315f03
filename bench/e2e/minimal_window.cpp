// minimal_window.cpp: the least a game of ours must do before its first picture: SDL
// video, the same 640x480 double-buffered GL window the game opens (borderless at the top
// left, switched to full screen where the display has exactly that mode), one cleared
// frame presented. The benchmarks measure the real game against it.
//
// Like the game, it writes NORVEX_READY_FILE (its pid) once the frame is presented. With
// --stay it then keeps presenting frames every 30 ms until it is told to quit.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_opengl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void WriteReadyFile()
{
    const char* path = std::getenv("NORVEX_READY_FILE");
    if (!path)
        return;
    const std::string partial = std::string(path) + ".partial";
    if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%ld\n", static_cast<long>(getpid()));
        std::fclose(file);
        std::rename(partial.c_str(), path);
    }
}

SDL_Window* OpenWindow(int depthBits)
{
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    return SDL_CreateWindow("norvex", 0, 0, 640, 480,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
}

// Full screen only through a real switch to exactly 640x480, as the game does; an X
// server without a window manager makes SDL wait for the switch.
void GoFullScreenWhereTheModeExists(SDL_Window* window)
{
    SDL_DisplayMode want{}, mode{};
    want.w = 640;
    want.h = 480;
    want.format = SDL_PIXELFORMAT_RGB888;
    if (SDL_GetClosestDisplayMode(0, &want, &mode) && mode.w == 640 && mode.h == 480 &&
        SDL_SetWindowDisplayMode(window, &mode) == 0)
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "minimal window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = OpenWindow(32);
    if (!window)
        window = OpenWindow(24);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "minimal window: %s\n", SDL_GetError());
        return 1;
    }
    GoFullScreenWhereTheModeExists(window);
    SDL_ShowWindow(window);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    WriteReadyFile();

    for (bool running = stay; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            running = running && event.type != SDL_QUIT;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        SDL_Delay(30);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
