// win32_shell.h: the Win32 backend's window handles and its hooks for the shell core.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>

// What CreateGameWindow opens and DestroyGameWindow and the buffer swap use.
struct Win32ShellState {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC renderingContext = nullptr;
    const char* title = nullptr;
    // Outside --classic: full screen on the desktop (a borderless window over the
    // monitor) or a window; vsync; whether the window is away (no keyboard, minimised).
    bool desktopFullscreen = false;
    bool cursorHidden = false;
    bool vsync = false;
    int refreshRate = 0;
    bool away = false;
};
extern Win32ShellState Win32Shell;

// Outside --classic: the window over the monitor or the 2x window, with the picture
// letterboxed in it (after the context is made, by CreateGameWindow).
HWND CreateDisplayWindow(const char* className, const char* title);
void StartDisplayPicture();

// Full screen to window and back (Alt+Enter, F11).
void ToggleWin32Fullscreen();

// The display's share of the window procedure: the toggle keys (never handed on to the
// game), size, focus and minimising. True when the message is taken, with its result.
bool HandleDisplayMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The window class's procedure: hands key, focus and size messages to the shell core
// and posts the quit message when the window goes away.
LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Takes one message from the thread's queue: WM_QUIT becomes the core's Quit, any other
// is translated and dispatched (to GameWindowProc). False when the queue is empty, after
// reading the controllers.
bool Win32PumpEvent();

// Reads the XInput controllers and hands what changed to the key table. Nothing where
// the system has no XInput library.
void Win32PollControllers();

// A message box; one that cannot be shown (no desktop to show it on) is said in the log,
// where the player can still find what it said.
void ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// SwapBuffers on the window's device context; nothing once the window is gone.
void Win32SwapBuffers();

// Makes the process per-monitor DPI aware (system aware on Windows before 8.1), so that
// on a scaled desktop every size the window code reads and sets is in the monitor's real
// pixels: the full-screen window covers all of them and the picture is not stretched by
// Windows. Called before any window exists.
void DeclareDpiAwareness();

// AdjustWindowRectEx at the DPI of `window` (the system's for null): the frame of a
// scaled monitor is wider in pixels than the unscaled one AdjustWindowRectEx measures.
void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, HWND window);

// Sends LogLine's lines to %APPDATA%\norvex\norvex.log (started afresh at each run,
// the previous run's kept as norvex.old.log) and to the debugger output. Called first
// thing in WinMain.
void StartWin32Log();

// Sleeps until the time is up or a message arrives.
void Win32Wait(std::uint64_t microseconds);
