// win32_main.cpp: WinMain: the shell core's loop around RunFrame on Windows.
#include "app/platform.h"
#include "app/shell_core.h"
#include "app/win32/win32_shell.h"
#include "game/flow.h"

#include <mmsystem.h>

#include <string>

namespace {

std::string ExecutableDirectory()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return "";
    std::string directory(path, length);
    const std::size_t separator = directory.find_last_of("\\/");
    if (separator == std::string::npos)
        return "";
    directory.resize(separator + 1);
    return directory;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Started from elsewhere (a command prompt, a shortcut with another working folder),
    // the game moves into its own folder when the data is there rather than running empty.
    EnterDataDirectory(ExecutableDirectory(), nullptr);
    // Millisecond timer resolution, so that the waits between frames end on time.
    timeBeginPeriod(1);

    MSG message;
    // Gives the thread its message queue before any window exists.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);

    ShellLoopHooks hooks;
    hooks.pumpEvent = Win32PumpEvent;
    hooks.frame = RunFrame;
    hooks.swapBuffers = Win32SwapBuffers;
    hooks.clockMicroseconds = PortClockMicroseconds;
    hooks.waitMicroseconds = Win32Wait;
    hooks.processId = GetCurrentProcessId();
    const int status = RunShellLoop(hooks);

    timeEndPeriod(1);
    return status;
}
