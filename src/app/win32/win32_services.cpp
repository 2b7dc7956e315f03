// win32_services.cpp: the note box on Windows.
#include "app/platform.h"
#include "app/win32/win32_shell.h"

void ShowNote(const char* text, const char* caption)
{
    MessageBoxA(Win32Shell.window, text ? text : "", caption ? caption : "", MB_OK);
}
