// win32_window.cpp: the full-screen window, its OpenGL context and the window procedure.
#include "app/display_settings.h"
#include "app/picture_target.h"
#include "app/platform.h"
#include "app/win32/win32_shell.h"

#include <cstring>

Win32ShellState Win32Shell;

namespace {

const char* const WindowClassName = "Halvorn v.2";

// The pixel format the game asks for: a double-buffered RGBA window with a 32-bit
// colour buffer, a 32-bit depth buffer and a 1-bit stencil buffer.
PIXELFORMATDESCRIPTOR PixelFormatRequest()
{
    PIXELFORMATDESCRIPTOR request;
    std::memset(&request, 0, sizeof request);
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 32;
    request.cStencilBits = 1;
    request.cAuxBuffers = 0;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}

// 640 x 480 at 32 bits per pixel; the refresh rate is the driver's choice.
DEVMODEA DisplayModeRequest()
{
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    // The structure's size up to its ICM fields, the version every Windows accepts.
    mode.dmSize = 148;
    mode.dmBitsPerPel = 32;
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return mode;
}

}  // namespace

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (HandleDisplayMessage(window, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_KEYDOWN:
        if (wParam < Shell.KeyTable.size())
            Shell.KeyTable[wParam] = 1;
        break;
    case WM_KEYUP:
        if (wParam < Shell.KeyTable.size())
            Shell.KeyTable[wParam] = 0;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// No step looks at its result: a display that cannot switch leaves a 640 x 480 window
// at the top-left corner of the desktop, and a missing pixel format or context only
// makes the drawing ineffective.
void CreateGameWindow(const char* title, int width, int height)
{
    Win32Shell.instance = GetModuleHandleA(nullptr);

    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = GameWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = Win32Shell.instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = WindowClassName;
    RegisterClassA(&windowClass);

    Win32Shell.title = title ? title : "Untitled";

    if (Display.classic) {
        DEVMODEA mode = DisplayModeRequest();
        ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
        Win32Shell.window = CreateWindowExA(WS_EX_APPWINDOW, WindowClassName, Win32Shell.title,
                                            WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, width,
                                            height, nullptr, nullptr, Win32Shell.instance, nullptr);
    } else {
        Win32Shell.window = CreateDisplayWindow(WindowClassName, Win32Shell.title);
    }
    Win32Shell.deviceContext = GetDC(Win32Shell.window);

    const PIXELFORMATDESCRIPTOR request = PixelFormatRequest();
    const int format = ChoosePixelFormat(Win32Shell.deviceContext, &request);
    SetPixelFormat(Win32Shell.deviceContext, format, &request);

    Win32Shell.renderingContext = wglCreateContext(Win32Shell.deviceContext);
    wglMakeCurrent(Win32Shell.deviceContext, Win32Shell.renderingContext);

    ShowWindow(Win32Shell.window, SW_SHOW);
    SetForegroundWindow(Win32Shell.window);
    SetFocus(Win32Shell.window);
    if (Display.classic)
        ShowCursor(FALSE);

    InitGLState();
    if (!Display.classic)
        StartDisplayPicture();
}

void DestroyGameWindow()
{
    if (Display.classic)
        ChangeDisplaySettingsA(nullptr, 0);
    StopPictureTarget();
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(Win32Shell.renderingContext);
    ReleaseDC(Win32Shell.window, Win32Shell.deviceContext);
    DestroyWindow(Win32Shell.window);
    // The loop's one remaining buffer swap finds no device context and does nothing.
    Win32Shell.renderingContext = nullptr;
    Win32Shell.deviceContext = nullptr;
    Win32Shell.window = nullptr;
}
