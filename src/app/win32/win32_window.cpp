// win32_window.cpp: the full-screen window, its OpenGL context and the buffer swap.
#include "app/display_settings.h"
#include "app/picture_target.h"
#include "app/platform.h"
#include "app/shell_core.h"
#include "app/win32/win32_shell.h"

#include <cstring>
#include <string>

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

// Tells the player (FailToOpenWindow), with Windows' own words for the last error, and
// closes whatever was opened.
bool FailWithSystemError(const char* what)
{
    const DWORD code = GetLastError();
    if (Display.classic)
        ChangeDisplaySettingsA(nullptr, 0);  // the note on the player's own desktop
    char words[256] = "";
    if (code != 0)
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, words,
                       sizeof words, nullptr);
    std::string reason = what;
    std::string detail = words;
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r' || detail.back() == ' '))
        detail.pop_back();
    if (!detail.empty())
        reason += " (" + detail + ")";
    else if (code != 0)
        reason += " (error " + std::to_string(code) + ")";
    FailToOpenWindow(reason);
    // Only after the note: the window's end posts WM_QUIT, which would close a note box
    // at once. The loop ends before it reads that message.
    DestroyGameWindow();
    return false;
}

}  // namespace

// A display that cannot switch leaves a 640 x 480 window at the top-left corner of the
// desktop, which is playable; a window, pixel format or context that cannot be had is
// not, and ends the game with a note instead of running without a picture.
bool CreateGameWindow(const char* title, int width, int height)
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
    if (!Win32Shell.window)
        return FailWithSystemError("no window");
    Win32Shell.deviceContext = GetDC(Win32Shell.window);

    // The calls below need not set an error when they fail: a code left over from
    // earlier calls must not be given as their reason.
    SetLastError(ERROR_SUCCESS);
    const PIXELFORMATDESCRIPTOR request = PixelFormatRequest();
    const int format = ChoosePixelFormat(Win32Shell.deviceContext, &request);
    if (format == 0 || !SetPixelFormat(Win32Shell.deviceContext, format, &request))
        return FailWithSystemError("no OpenGL pixel format");

    Win32Shell.renderingContext = wglCreateContext(Win32Shell.deviceContext);
    if (!Win32Shell.renderingContext)
        return FailWithSystemError("no OpenGL context");
    if (!wglMakeCurrent(Win32Shell.deviceContext, Win32Shell.renderingContext))
        return FailWithSystemError("the OpenGL context cannot be made current");

    ShowWindow(Win32Shell.window, SW_SHOW);
    SetForegroundWindow(Win32Shell.window);
    SetFocus(Win32Shell.window);
    if (Display.classic)
        ShowCursor(FALSE);

    InitGLState();
    if (!Display.classic)
        StartDisplayPicture();
    return true;
}

void DestroyGameWindow()
{
    if (Display.classic)
        ChangeDisplaySettingsA(nullptr, 0);
    StopPictureTarget();
    if (Win32Shell.renderingContext) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(Win32Shell.renderingContext);
    }
    if (Win32Shell.deviceContext)
        ReleaseDC(Win32Shell.window, Win32Shell.deviceContext);
    if (Win32Shell.window)
        DestroyWindow(Win32Shell.window);
    // The loop's one remaining buffer swap finds no device context and does nothing.
    Win32Shell.renderingContext = nullptr;
    Win32Shell.deviceContext = nullptr;
    Win32Shell.window = nullptr;
}

void Win32SwapBuffers()
{
    // After the shutdown the loop's one remaining swap finds no device context.
    if (!Win32Shell.deviceContext)
        return;
    CompletePicture();  // the picture into its letterbox first (nothing in --classic)
    SwapBuffers(Win32Shell.deviceContext);
}
