// win32_services.cpp: the note box and BMP loading on Windows.
#include "app/bmp_reader.h"
#include "app/platform.h"
#include "app/win32/win32_shell.h"

void ShowNote(const char* text, const char* caption)
{
    MessageBoxA(Win32Shell.window, text ? text : "", caption ? caption : "", MB_OK);
}

// Windows has no BMP loader the game could call, so it uses our own reader; like the
// other backends it fails silently.
bool LoadBmpFile(const char* path, PlatformBitmap& out)
{
    return ReadBmpFile(path, out);
}
