// shell.cpp: the shell's state record and the calls the game makes on it.
#include "app/key_bindings.h"
#include "app/platform.h"

ShellState Shell;

int IsKeyDown(int key)
{
    if (key < 0 || key >= static_cast<int>(Shell.KeyTable.size()))
        return 0;
    return Shell.KeyTable[static_cast<std::size_t>(key)];
}

void StopMainLoop()
{
    Shell.LoopRunning = false;
}

void SetFramePeriod(std::uint32_t ms)
{
    Shell.FramePeriodMs = ms;
}

void ResetShellState()
{
    Shell = ShellState{};
    ResetKeyHolding();
}
