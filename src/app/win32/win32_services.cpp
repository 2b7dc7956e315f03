// win32_services.cpp: the note box on Windows.
#include "app/platform.h"
#include "app/win32/win32_shell.h"

void ShowNote(const char* text, const char* caption)
{
    // A window not shown yet (one that failed to get its context) cannot own the box.
    HWND owner = Win32Shell.window && IsWindowVisible(Win32Shell.window) ? Win32Shell.window : nullptr;
    MessageBoxA(owner, text ? text : "", caption ? caption : "", MB_OK);
}
