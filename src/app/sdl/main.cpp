// main.cpp: the game's entry point on SDL: the shell core's loop around RunFrame, or the
// smooth loop outside --classic.
#define SDL_MAIN_HANDLED
#include "app/display_settings.h"
#include "app/frame_input.h"
#include "app/platform.h"
#include "app/startup.h"
#include "app/sdl/sdl_port.h"
#include "app/sdl/smooth_run.h"
#include "game/flow.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    // Taken before --data moves the game: recordings are named from where it was started.
    std::error_code ignored;
    const std::string startedIn = std::filesystem::current_path(ignored).string();
    Startup startup = ReadStartup(argc, argv);
    if (!startup.run) {
        std::fputs(startup.text.c_str(), startup.status == 0 ? stdout : stderr);
        return startup.status;
    }
    std::string error;
    if (!StartFrameInput(startup.line.recordPath, startup.line.playPath, startedIn, error)) {
        std::fprintf(stderr, "norvex: %s\n", error.c_str());
        return 2;
    }
    if (startup.line.dataDirectory.empty())
        SdlEnterDataDirectory();
    // The event queue exists before the window does; the first frame opens the window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        FailToOpenWindow(std::string("no video (") + SDL_GetError() + ")");
        return kWindowFailureExitCode;
    }
    ShellLoopHooks hooks = SdlLoopHooks();
    int status = 0;
    if (!Display.classic) {
        ReadySignal ready(hooks.processId);
        status = RunSmoothLoop(SdlSmoothHooks([&ready] {
            ready.AfterSwap();
            SdlStartControllersAfterSwap();
        }));
    } else {
        hooks.frame = RunFrame;
        hooks.swapBuffers = [] {
            SwapGameWindow();
            SdlStartControllersAfterSwap();
        };
        status = RunShellLoop(hooks);
    }
    SdlStopControllers();
    SDL_Quit();
    if (!FinishFrameInput(error))
        LogLine("norvex: %s", error.c_str());
    return status;
}
