// window_messages.cpp: window messages as shell events (see window_messages.h).
#include "app/win32/window_messages.h"

// Turns one window message into one shell event without keeping any state. The event starts at its
// defaults and goes back unchanged for a message not listed here or a key code outside 1 to 255.
ShellEvent ShellEventFromWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    ShellEvent event;
    switch (message) {
    case WindowMessage::KeyDown:
    case WindowMessage::SysKeyDown:
    case WindowMessage::KeyUp:
    case WindowMessage::SysKeyUp:
        // Codes above 255 do not exist; passing them on would alias onto real keys.
        if (wParam == 0 || wParam > 255)
            break;
        event.virtualKey = static_cast<int>(wParam);
        event.kind = message == WindowMessage::KeyDown || message == WindowMessage::SysKeyDown ? ShellEventKind::KeyDown
                                                                                               : ShellEventKind::KeyUp;
        // WM_SYSKEYUP is left unmarked, so a key let go while Alt is held ends like any other.
        event.systemKey = message == WindowMessage::SysKeyDown;
        break;
    case WindowMessage::SetFocus:
        event.kind = ShellEventKind::FocusGained;
        break;
    case WindowMessage::KillFocus:
        event.kind = ShellEventKind::FocusLost;
        break;
    case WindowMessage::Size: {
        // Cut to 32 bits first, so that the shift below leaves the height alone: 0x01E00280 gives
        // 640 by 480.
        const auto packed = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam));
        event.kind = ShellEventKind::Resized;
        event.width = static_cast<int>(packed & 0xFFFFu);
        event.height = static_cast<int>(packed >> 16);
        break;
    }
    default:
        break;
    }
    return event;
}
