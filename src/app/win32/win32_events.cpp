// win32_events.cpp: the window procedure and the message pump, feeding the shell core.
#include "app/platform.h"
#include "app/win32/win32_shell.h"
#include "app/win32/window_messages.h"

static_assert(WindowMessage::Size == WM_SIZE && WindowMessage::SetFocus == WM_SETFOCUS &&
                  WindowMessage::KillFocus == WM_KILLFOCUS && WindowMessage::KeyDown == WM_KEYDOWN &&
                  WindowMessage::KeyUp == WM_KEYUP && WindowMessage::SysKeyDown == WM_SYSKEYDOWN &&
                  WindowMessage::SysKeyUp == WM_SYSKEYUP,
              "window_messages.h must match <windows.h>");

// Runs inside DispatchMessageA and inside calls that send messages synchronously, on the
// loop's thread, so the core needs no lock.
LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The display's keys (Alt+Enter, F11) never reach the game; its size and focus
    // bookkeeping lets the message go on to the core.
    LRESULT result = 0;
    if (HandleDisplayMessage(window, message, wParam, lParam, result))
        return result;
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    else
        DeliverShellEvent(ShellEventFromWindowMessage(message, wParam, lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

bool Win32PumpEvent()
{
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Once per loop iteration, with the messages all handled: a controller has no
        // messages of its own, so it is read before the loop decides on a frame.
        Win32PollControllers();
        return false;
    }
    if (message.message == WM_QUIT) {
        ShellEvent quit;
        quit.kind = ShellEventKind::Quit;
        quit.exitCode = static_cast<int>(message.wParam);
        DeliverShellEvent(quit);
        return true;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
    return true;
}
