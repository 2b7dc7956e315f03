// sdl_start.cpp: what the SDL entry point hands the shell core: the data directory's
// whereabouts and the loop's hooks.
#include "app/sdl/sdl_port.h"

#include <unistd.h>

#include <string>

#ifndef NORVEX_INSTALLED_DATA_DIR
#define NORVEX_INSTALLED_DATA_DIR nullptr
#endif

void SdlEnterDataDirectory()
{
    std::string executableDirectory;
    if (char* base = SDL_GetBasePath()) {  // ends with a slash
        executableDirectory = base;
        SDL_free(base);
    }
    EnterDataDirectory(executableDirectory, NORVEX_INSTALLED_DATA_DIR);
}

ShellLoopHooks SdlLoopHooks()
{
    ShellLoopHooks hooks;
    hooks.pumpEvent = SdlPumpEvent;
    hooks.swapBuffers = SwapGameWindow;
    hooks.clockMicroseconds = PortClockMicroseconds;
    hooks.waitMicroseconds = SdlWait;
    hooks.processId = static_cast<unsigned long>(getpid());
    return hooks;
}
