// win32_display.cpp: the modern window on Windows: a borderless window over the monitor
// (no mode switch) or a decorated 2x window, the picture letterboxed, Alt+Enter and F11.
#include "app/display_geometry.h"
#include "app/display_settings.h"
#include "app/picture_target.h"
#include "app/win32/win32_shell.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {

constexpr DWORD kFullscreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

MONITORINFO MonitorOf(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR monitor =
        window ? MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY) : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoA(monitor, &info)) {
        info.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info.rcWork = info.rcMonitor;
    }
    return info;
}

// The outer rectangle of a decorated window whose client area is the size the settings
// give, or else the largest multiple of 640x480 (up to 2x) that fits in the work area,
// centred in it.
RECT WindowedRect(const MONITORINFO& monitor, HWND window)
{
    const RECT& work = monitor.rcWork;
    RECT frame{0, 0, 0, 0};
    AdjustFrameForDpi(frame, kWindowStyle, WS_EX_APPWINDOW, window);
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    const int scale = WindowScaleFor(work.right - work.left - frameWidth, work.bottom - work.top - frameHeight);
    const bool chosen = Display.windowWidth > 0 && Display.windowHeight > 0;
    const int width = (chosen ? Display.windowWidth : 640 * scale) + frameWidth;
    const int height = (chosen ? Display.windowHeight : 480 * scale) + frameHeight;
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    return RECT{x, y, x + width, y + height};
}

void HideCursor(bool hide)
{
    if (hide == Win32Shell.cursorHidden)
        return;
    ShowCursor(hide ? FALSE : TRUE);
    Win32Shell.cursorHidden = hide;
}

void FollowClientSize()
{
    if (!Win32Shell.renderingContext || PictureTarget.kind == PictureTargetKind::Window)
        return;
    RECT client{};
    GetClientRect(Win32Shell.window, &client);
    if (client.right > 0 && client.bottom > 0)
        ResizePictureTarget(client.right, client.bottom);
}

void* LookUpGl(const char* name)
{
    return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// Covers the window's monitor (full) or makes the window the 2x one, centred on it.
void PlaceWindow(HWND window, bool full)
{
    const MONITORINFO monitor = MonitorOf(window);
    const RECT rect = full ? monitor.rcMonitor : WindowedRect(monitor, window);
    SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>((full ? kFullscreenStyle : kWindowStyle) | WS_VISIBLE));
    SetWindowPos(window, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    Win32Shell.desktopFullscreen = full;
    HideCursor(full);
    FollowClientSize();
}

}  // namespace

HWND CreateDisplayWindow(const char* className, const char* title)
{
    const MONITORINFO monitor = MonitorOf(nullptr);
    const bool full = !Display.windowed;
    const RECT rect = full ? monitor.rcMonitor : WindowedRect(monitor, nullptr);
    Win32Shell.desktopFullscreen = full;
    HideCursor(full);
    return CreateWindowExA(WS_EX_APPWINDOW, className, title, full ? kFullscreenStyle : kWindowStyle, rect.left,
                           rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                           Win32Shell.instance, nullptr);
}

void StartDisplayPicture()
{
    using SwapInterval = BOOL(WINAPI*)(int);
    const auto swapInterval = reinterpret_cast<SwapInterval>(LookUpGl("wglSwapIntervalEXT"));
    Win32Shell.vsync = Display.vsync && swapInterval && swapInterval(1);
    if (!Display.vsync && swapInterval)
        swapInterval(0);
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        Win32Shell.refreshRate = static_cast<int>(mode.dmDisplayFrequency);
    RECT client{};
    GetClientRect(Win32Shell.window, &client);
    StartPictureTarget(Display.scale == PictureScale::Internal, LookUpGl, client.right, client.bottom);
}

void ToggleWin32Fullscreen()
{
    HWND window = Win32Shell.window;
    if (!window || Display.classic)
        return;
    PlaceWindow(window, !Win32Shell.desktopFullscreen);
}

bool HandleDisplayMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (Display.classic)
        return false;
    const bool altHeld = (lParam & (1 << 29)) != 0;
    const bool repeat = (lParam & (1 << 30)) != 0;
    result = 0;
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_RETURN && altHeld) {
            if (!repeat)
                ToggleWin32Fullscreen();
            return true;
        }
        return false;
    case WM_SYSCHAR:
        return wParam == VK_RETURN;  // no beep for Alt+Enter
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam != VK_F11)
            return false;
        if (message == WM_KEYDOWN && !repeat)
            ToggleWin32Fullscreen();
        return true;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            Win32Shell.away = true;
        else
            FollowClientSize();
        return false;
    case WM_DPICHANGED:
        // Moved to a monitor of another scale, or the scale changed: cover that monitor
        // again, or make the window its 2x one there, in the new pixels.
        if (Win32Shell.window)
            PlaceWindow(Win32Shell.window, Win32Shell.desktopFullscreen);
        return true;
    case WM_KILLFOCUS:
        Win32Shell.away = true;
        return false;
    case WM_SETFOCUS:
        Win32Shell.away = false;
        return false;
    default:
        return false;
    }
}
