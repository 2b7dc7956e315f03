// shell_loop.cpp: the paced loop around RunFrame that every backend runs.
#include "app/platform.h"
#include "app/shell_core.h"

#include <cstdlib>

int RunShellLoop(const ShellLoopHooks& hooks)
{
    const char* readyFile = std::getenv("NORVEX_READY_FILE");
    int swaps = 0;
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
        hooks.frame();
        ReleaseKeysSeenByFrame();
        hooks.swapBuffers();
        // The first frame loads and draws nothing; the second is the first picture.
        if (++swaps == 2 && readyFile && *readyFile)
            WriteReadyFile(readyFile, hooks.processId);
    }
    return Shell.QuitRequested ? Shell.ExitCode : 0;
}
