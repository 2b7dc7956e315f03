// shell.cpp: the backend-neutral half of the shell: the key table and the loop flag.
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
