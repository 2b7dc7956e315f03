// win32_services.cpp: the clock and the note box on Windows.
#include "app/platform.h"
#include "app/win32/win32_shell.h"

#include <mmsystem.h>

std::uint32_t ReadClockMs()
{
    return static_cast<std::uint32_t>(timeGetTime());
}

void ShowNote(const char* text, const char* caption)
{
    MessageBoxA(Win32Shell.window, text ? text : "", caption ? caption : "", MB_OK);
}
