// main.cpp: the game's entry point on SDL: the shell core's loop around RunFrame.
#define SDL_MAIN_HANDLED
#include "app/platform.h"
#include "app/sdl/sdl_port.h"
#include "game/flow.h"

int main(int, char**)
{
    SDL_SetMainReady();
    SdlEnterDataDirectory();
    // The event queue exists before the window does; the first frame opens the window.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        LogLine("norvex: cannot start SDL video (%s)", SDL_GetError());
        return 1;
    }
    ShellLoopHooks hooks = SdlLoopHooks();
    hooks.frame = RunFrame;
    const int status = RunShellLoop(hooks);
    SDL_Quit();
    return status;
}
