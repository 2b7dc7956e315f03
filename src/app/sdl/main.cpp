// main.cpp: the game's entry point on SDL: the shell core's loop around RunFrame, or the
// smooth loop outside --classic.
#define SDL_MAIN_HANDLED
#include "app/display_settings.h"
#include "app/frame_input.h"
#include "app/platform.h"
#include "app/sdl/sdl_port.h"
#include "app/sdl/smooth_run.h"
#include "game/flow.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    std::string error;
    if (!ParseDisplayOptions(argc, argv, Display, error)) {
        std::fprintf(stderr, "norvex: %s\noptions:\n%s", error.c_str(), DisplayOptionsHelp());
        return 2;
    }
    if (!StartFrameInput(Display.recordPath, Display.playPath, error)) {
        std::fprintf(stderr, "norvex: %s\n", error.c_str());
        return 2;
    }
    SdlEnterDataDirectory();
    // The event queue exists before the window does; the first frame opens the window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        LogLine("norvex: cannot start SDL video (%s)", SDL_GetError());
        return 1;
    }
    SdlStartControllers();
    ShellLoopHooks hooks = SdlLoopHooks();
    int status = 0;
    if (!Display.classic) {
        ReadySignal ready(hooks.processId);
        status = RunSmoothLoop(SdlSmoothHooks([&ready] { ready.AfterSwap(); }));
    } else {
        hooks.frame = RunFrame;
        status = RunShellLoop(hooks);
    }
    SdlStopControllers();
    SDL_Quit();
    if (!FinishFrameInput(error))
        LogLine("norvex: %s", error.c_str());
    return status;
}
