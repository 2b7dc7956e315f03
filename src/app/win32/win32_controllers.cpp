// win32_controllers.cpp: XInput controllers, through whichever XInput DLL the system has.
#include "app/win32/win32_shell.h"
#include "app/win32/xinput_pads.h"

#include <xinput.h>

static_assert(XInputButton::DpadUp == XINPUT_GAMEPAD_DPAD_UP && XInputButton::DpadDown == XINPUT_GAMEPAD_DPAD_DOWN &&
                  XInputButton::DpadLeft == XINPUT_GAMEPAD_DPAD_LEFT &&
                  XInputButton::DpadRight == XINPUT_GAMEPAD_DPAD_RIGHT && XInputButton::Start == XINPUT_GAMEPAD_START &&
                  XInputButton::Back == XINPUT_GAMEPAD_BACK && XInputButton::A == XINPUT_GAMEPAD_A &&
                  XInputButton::B == XINPUT_GAMEPAD_B && XInputPads::kSlots == XUSER_MAX_COUNT,
              "xinput_pads.h must match <xinput.h>");

namespace {

using GetStateFunction = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

// Every Windows since Vista has one of these; the game links none of them, so where
// there is none it simply has no controllers. The library stays loaded for good.
GetStateFunction LoadXInput()
{
    for (const char* name : {"xinput1_4.dll", "xinput1_3.dll", "xinput9_1_0.dll"}) {
        HMODULE library = LoadLibraryA(name);
        if (!library)
            continue;
        if (FARPROC function = GetProcAddress(library, "XInputGetState"))
            return reinterpret_cast<GetStateFunction>(reinterpret_cast<void*>(function));
        FreeLibrary(library);
    }
    return nullptr;
}

// Empty slots are asked this often whether a controller has arrived: asking one costs
// far more than reading a connected controller.
constexpr ULONGLONG kLookForNewMs = 1000;

}  // namespace

void Win32PollControllers()
{
    static const GetStateFunction getState = LoadXInput();
    if (!getState)
        return;
    static XInputPads pads;
    static ULONGLONG lastLook = 0;
    const ULONGLONG now = GetTickCount64();
    const bool lookForNew = lastLook == 0 || now - lastLook >= kLookForNewMs;
    if (lookForNew)
        lastLook = now;
    pads.Poll(
        [](int slot, XInputPadState& state) {
            XINPUT_STATE raw{};
            if (getState(static_cast<DWORD>(slot), &raw) != ERROR_SUCCESS)
                return false;
            state.buttons = raw.Gamepad.wButtons;
            state.thumbLX = raw.Gamepad.sThumbLX;
            state.thumbLY = raw.Gamepad.sThumbLY;
            return true;
        },
        lookForNew);
}
