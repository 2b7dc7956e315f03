// win32_main.cpp: WinMain: the shell core's loop around RunFrame on Windows, or the
// smooth loop outside --classic.
#include "app/display_settings.h"
#include "app/frame_input.h"
#include "app/picture_target.h"
#include "app/platform.h"
#include "app/shell_core.h"
#include "app/startup.h"
#include "app/smooth_loop.h"
#include "app/smooth_pacing.h"
#include "app/win32/win32_shell.h"
#include "game/flow.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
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

// Smooth play: the shared smooth loop on the window's messages, through the shell core.
int RunSmooth()
{
    ReadySignal ready(GetCurrentProcessId());
    SmoothLoopHooks hooks;
    hooks.pumpEvent = Win32PumpEvent;
    hooks.quitRequested = [] { return Shell.QuitRequested; };
    hooks.frame = RunFrame;
    hooks.afterStep = ReleaseKeysSeenByFrame;
    hooks.drawBetween = DrawBetweenSteps;
    hooks.playing = PlayStepLast;
    hooks.restartFrameClock = RestartFrameClock;
    hooks.windowAway = [] { return Win32Shell.away; };
    hooks.submitPicture = SubmitPicture;
    hooks.swapBuffers = [&ready] {
        Win32SwapBuffers();
        ready.AfterSwap();
    };
    hooks.clockMicroseconds = PortClockMicroseconds;
    hooks.waitMicroseconds = Win32Wait;
    hooks.pictureGapUs = [] { return PictureGapUs(Win32Shell.vsync, Win32Shell.refreshRate); };
    SetSmoothPlay(Display.smooth);
    if (!Display.smooth)
        KeepOnePicturePerStep(hooks);
    return RunSmoothLoop(hooks);  // a Quit's exit code, as the core's loop returns it
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    StartWin32Log();
    DeclareDpiAwareness();
    // Taken before --data moves the game: recordings are named from where it was started.
    std::error_code ignored;
    const std::string startedIn = std::filesystem::current_path(ignored).string();
    Startup startup = ReadStartup(__argc, __argv);
    if (!startup.run) {
        // A refusal's reason goes to the log as well, where the player can find it later.
        if (startup.status != 0)
            LogLine("%s", startup.text.substr(0, startup.text.find('\n')).c_str());
        // A program without a console: the answer, or the refusal, in a message box.
        ShowMessageBox(nullptr, startup.text.c_str(), "norvex",
                       MB_OK | (startup.status == 0 ? MB_ICONINFORMATION : MB_ICONERROR));
        return startup.status;
    }
    std::string error;
    if (!StartFrameInput(startup.line.recordPath, startup.line.playPath, startedIn, error)) {
        LogLine("norvex: %s", error.c_str());
        ShowMessageBox(nullptr, error.c_str(), "norvex", MB_OK | MB_ICONERROR);
        return 2;
    }
    // Started from elsewhere (a command prompt, a shortcut with another working folder),
    // the game moves into its own folder when the data is there rather than running
    // empty; --data has chosen it already.
    if (startup.line.dataDirectory.empty())
        EnterDataDirectory(ExecutableDirectory(), nullptr);
    // Millisecond timer resolution, so that the waits between frames end on time.
    timeBeginPeriod(1);

    MSG message;
    // Gives the thread its message queue before any window exists.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);

    int status = 0;
    if (!Display.classic) {
        status = RunSmooth();
    } else {
        ShellLoopHooks hooks;
        hooks.pumpEvent = Win32PumpEvent;
        hooks.frame = RunFrame;
        hooks.swapBuffers = Win32SwapBuffers;
        hooks.clockMicroseconds = PortClockMicroseconds;
        hooks.waitMicroseconds = Win32Wait;
        hooks.processId = GetCurrentProcessId();
        status = RunShellLoop(hooks);
    }

    timeEndPeriod(1);
    if (!FinishFrameInput(error))
        LogLine("norvex: %s", error.c_str());
    return status;
}
