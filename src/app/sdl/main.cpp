// main.cpp: the game's entry point: the paced message loop around RunFrame.
#define SDL_MAIN_HANDLED
#include "app/display_settings.h"
#include "app/platform.h"
#include "app/smooth_loop.h"
#include "app/smooth_pacing.h"
#include "app/sdl/data_directory.h"
#include "app/sdl/sdl_window.h"
#include "app/sdl_common/shell_events.h"
#include "game/flow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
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

// Alt+Enter and F11 belong to the shell: the game never sees them.
bool IsFullscreenToggle(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || event.key.repeat)
        return false;
    const SDL_Keycode key = event.key.keysym.sym;
    return key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT));
}

bool IsToggleRelease(const SDL_Event& event)
{
    return event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_F11;
}

// Smooth play: the picture between steps at the display's pace.
int RunSmooth(ReadySignal& ready)
{
    bool quit = false;
    SmoothLoopHooks hooks;
    hooks.pumpEvent = [&quit] {
        SDL_Event event;
        if (!SDL_PollEvent(&event))
            return false;
        HandleGameWindowEvent(event);
        if (IsFullscreenToggle(event))
            ToggleGameWindowFullscreen();
        else if (!IsToggleRelease(event) && HandleShellEvent(event) == ShellEventResult::Quit)
            quit = true;
        return true;
    };
    hooks.quitRequested = [&quit] { return quit; };
    hooks.frame = RunFrame;
    hooks.drawBetween = DrawBetweenSteps;
    hooks.playing = PlayStepLast;
    hooks.restartFrameClock = RestartFrameClock;
    hooks.windowAway = [] { return GameWindow.away; };
    hooks.swapBuffers = [&ready] {
        SwapGameWindow();
        ready.AfterPresent();
    };
    hooks.clockMicroseconds = MonotonicMicroseconds;
    hooks.waitMicroseconds = [](std::uint64_t us) {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    };
    hooks.pictureGapUs = [] {
        // With vsync the swap waits for the display, so a display faster than the cap
        // keeps its pace; the cap still stops a driver that takes the swap interval and
        // ignores it from drawing as fast as it can.
        std::uint64_t perSecond = kMaxPicturesPerSecond;
        if (GameWindow.vsync && GameWindow.refreshRate > 0)
            perSecond = std::max<std::uint64_t>(perSecond, static_cast<std::uint64_t>(GameWindow.refreshRate) * 5 / 4);
        return 1000000 / perSecond;
    };
    SetSmoothPlay(true);
    return RunSmoothLoop(hooks);
}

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
        const int status = RunSmooth(ready);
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
