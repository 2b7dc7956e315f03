// window_messages.h: what the window procedure's messages mean to the shell core.
//
// Free of <windows.h> so that the translation is tested natively; the message numbers
// are the documented Win32 values (the backend checks them against the real header).
#pragma once

#include "app/shell_core.h"

#include <cstdint>

namespace WindowMessage {
constexpr std::uint32_t Size = 0x0005;        // WM_SIZE
constexpr std::uint32_t SetFocus = 0x0007;    // WM_SETFOCUS
constexpr std::uint32_t KillFocus = 0x0008;   // WM_KILLFOCUS
constexpr std::uint32_t KeyDown = 0x0100;     // WM_KEYDOWN
constexpr std::uint32_t KeyUp = 0x0101;       // WM_KEYUP
constexpr std::uint32_t SysKeyDown = 0x0104;  // WM_SYSKEYDOWN
constexpr std::uint32_t SysKeyUp = 0x0105;    // WM_SYSKEYUP
}  // namespace WindowMessage

// The shell event a window message stands for (None for the rest). Key messages carry
// the virtual-key code in wParam; WM_SIZE the client width and height in lParam's low
// and high words. WM_SYSKEYDOWN (a key pressed with Alt held, or F10) is a system key,
// which the game never sees; either kind of key-up is a release.
ShellEvent ShellEventFromWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
