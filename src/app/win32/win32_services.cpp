// win32_services.cpp: the note box on Windows.
#include "app/platform.h"
#include "app/win32/win32_shell.h"

void ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    if (MessageBoxA(owner, text ? text : "", caption ? caption : "", type) == 0)
        LogLine("norvex: the note could not be shown (error %lu)", static_cast<unsigned long>(GetLastError()));
}

void ShowNote(const char* text, const char* caption)
{
    // A window not shown yet (one that failed to get its context) cannot own the box.
    HWND owner = Win32Shell.window && IsWindowVisible(Win32Shell.window) ? Win32Shell.window : nullptr;
    ShowMessageBox(owner, text, caption, MB_OK);
}
