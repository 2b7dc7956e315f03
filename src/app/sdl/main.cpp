// main.cpp: the game's entry point: the paced message loop around RunFrame.
#define SDL_MAIN_HANDLED
#include "app/platform.h"
#include "app/sdl/sdl_window.h"
#include "app/sdl_common/shell_events.h"
#include "game/flow.h"

#include <cstdio>
#include <cstdlib>

namespace {

// NORVEX_READY_FILE names a file that is written once the first running frame has been
// shown. End-to-end tests wait for it before they send keys.
struct ReadySignal {
    const char* path = std::getenv("NORVEX_READY_FILE");
    int presents = 0;

    void AfterPresent()
    {
        // The first call loads and draws nothing; the second is the first real frame.
        if (!path || ++presents != 2)
            return;
        if (std::FILE* file = std::fopen(path, "w")) {
            std::fputs("ready\n", file);
            std::fclose(file);
        }
    }
};

}  // namespace

int main(int, char**)
{
    SDL_SetMainReady();
    // The event queue exists before the window does; the first frame opens the window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "norvex: cannot start SDL video (%s)\n", SDL_GetError());
        return 1;
    }
    ReadySignal ready;
    MessageLoop loop;
    loop.frame = RunFrame;
    loop.present = [&ready] {
        SwapGameWindow();
        ready.AfterPresent();
    };
    loop.clockUs = MonotonicMicroseconds;
    const int status = RunMessageLoop(loop);
    SDL_Quit();
    return status;
}
