// win32_shell.h: the Win32 backend's window handles and window procedure.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// What CreateGameWindow opens and DestroyGameWindow and the buffer swap use.
struct Win32ShellState {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC renderingContext = nullptr;
    const char* title = nullptr;
};
extern Win32ShellState Win32Shell;

// The window class's procedure: records key presses in Shell.KeyTable and posts the
// quit message when the window goes away.
LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
