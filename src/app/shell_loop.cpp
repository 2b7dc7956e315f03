// shell_loop.cpp: the paced loop around RunFrame that every backend runs.
#include "app/frame_input.h"
#include "app/platform.h"
#include "app/screenshot.h"
#include "app/shell_core.h"

int RunShellLoop(const ShellLoopHooks& hooks)
{
    ReadySignal ready(hooks.processId);
    bool started = false;
    std::uint64_t lastStartUs = 0;
    while (Shell.LoopRunning) {
        if (hooks.pumpEvent()) {
            if (Shell.QuitRequested)
                return Shell.ExitCode;
            continue;
        }
        const std::uint64_t now = hooks.clockMicroseconds();
        const std::uint64_t periodUs = std::uint64_t{Shell.FramePeriodMs} * 1000u;
        if (started && now - lastStartUs < periodUs) {
            // Events that arrive meanwhile are handled before the frame: only a frame
            // reads the key table.
            hooks.waitMicroseconds(periodUs - (now - lastStartUs));
            continue;
        }
        // A late frame starts its period now: the next one is a whole period away
        // instead of following at once to make up the lost time.
        started = true;
        lastStartUs = now;
        RunInputFrame(hooks.frame);
        ReleaseKeysSeenByFrame();
        if (Shell.LoopRunning)
            SaveAskedScreenshot();  // not after the last frame, which may have closed the window
        hooks.swapBuffers();
        ready.AfterSwap();
    }
    return Shell.QuitRequested ? Shell.ExitCode : 0;
}
