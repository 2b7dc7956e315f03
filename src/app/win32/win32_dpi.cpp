// win32_dpi.cpp: the process's DPI awareness, and window frames measured at the window's DPI.
#include "app/win32/win32_shell.h"

namespace {

// Functions newer than the oldest Windows the game runs on, looked up at run time.
template <typename Function>
Function FromUser32(const char* name)
{
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 (Windows 10 1703 on) and
// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE (8.1 on), by value: older headers lack them.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));

}  // namespace

void DeclareDpiAwareness()
{
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (const auto setContext = FromUser32<SetContext>("SetProcessDpiAwarenessContext")) {
        if (setContext(kPerMonitorAwareV2) || setContext(kPerMonitorAware))
            return;
    }
    // Vista to 8: aware of the one system DPI, which is all those desktops have.
    SetProcessDPIAware();
}

void AdjustFrameForDpi(RECT& rect, DWORD style, DWORD exStyle, HWND window)
{
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    using DpiForWindow = UINT(WINAPI*)(HWND);
    using DpiForSystem = UINT(WINAPI*)();
    const auto adjust = FromUser32<AdjustForDpi>("AdjustWindowRectExForDpi");
    const auto forWindow = FromUser32<DpiForWindow>("GetDpiForWindow");
    const auto forSystem = FromUser32<DpiForSystem>("GetDpiForSystem");
    UINT dpi = 0;
    if (window && forWindow)
        dpi = forWindow(window);
    else if (!window && forSystem)
        dpi = forSystem();
    if (adjust && dpi != 0 && adjust(&rect, style, FALSE, exStyle, dpi))
        return;
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}
