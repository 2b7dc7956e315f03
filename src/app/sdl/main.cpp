// main.cpp: the game's entry point: the paced message loop around RunFrame.
#define SDL_MAIN_HANDLED
#include "app/display_settings.h"
#include "app/platform.h"
#include "app/sdl/smooth_run.h"
#include "app/sdl/data_directory.h"
#include "app/sdl/sdl_window.h"
#include "app/sdl_common/shell_events.h"
#include "game/flow.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// NORVEX_READY_FILE names a file that is written, holding the process id, once the first
// running frame has been shown. End-to-end tests and benchmarks wait for it before they
// send keys or take measurements.
struct ReadySignal {
    const char* path = std::getenv("NORVEX_READY_FILE");
    int presents = 0;

    void AfterPresent()
    {
        // The first call loads and draws nothing; the second is the first real frame.
        if (!path || ++presents != 2)
            return;
        // Written aside and renamed, so a reader never sees a half-written file.
        const std::string partial = std::string(path) + ".partial";
        if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
            std::fprintf(file, "%ld\n", static_cast<long>(getpid()));
            std::fclose(file);
            std::rename(partial.c_str(), path);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    std::string error;
    if (!ParseDisplayOptions(argc, argv, Display, error)) {
        std::fprintf(stderr, "norvex: %s\noptions:\n%s", error.c_str(), DisplayOptionsHelp());
        return 2;
    }
    EnterDataDirectory();
    // The event queue exists before the window does; the first frame opens the window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "norvex: cannot start SDL video (%s)\n", SDL_GetError());
        return 1;
    }
    ReadySignal ready;
    if (!Display.classic) {
        const int status = RunSmoothLoop(SdlSmoothHooks([&ready] { ready.AfterPresent(); }));
        SDL_Quit();
        return status;
    }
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
