// xinput_pads.h: XInput controllers as game keys, polled slot by slot.
//
// Free of <windows.h> so that it is tested natively; the button bits are the documented
// XINPUT_GAMEPAD_* values (the backend checks them against the real header).
#pragma once

#include "app/controller_keys.h"

#include <array>
#include <cstdint>
#include <functional>

namespace XInputButton {
constexpr std::uint16_t DpadUp = 0x0001;     // XINPUT_GAMEPAD_DPAD_UP
constexpr std::uint16_t DpadDown = 0x0002;   // XINPUT_GAMEPAD_DPAD_DOWN
constexpr std::uint16_t DpadLeft = 0x0004;   // XINPUT_GAMEPAD_DPAD_LEFT
constexpr std::uint16_t DpadRight = 0x0008;  // XINPUT_GAMEPAD_DPAD_RIGHT
constexpr std::uint16_t Start = 0x0010;      // XINPUT_GAMEPAD_START
constexpr std::uint16_t Back = 0x0020;       // XINPUT_GAMEPAD_BACK
constexpr std::uint16_t A = 0x1000;          // XINPUT_GAMEPAD_A
constexpr std::uint16_t B = 0x2000;          // XINPUT_GAMEPAD_B
}  // namespace XInputButton

// What the game reads of an XINPUT_GAMEPAD.
struct XInputPadState {
    std::uint16_t buttons = 0;  // wButtons
    std::int16_t thumbLX = 0;   // sThumbLX: negative is left
    std::int16_t thumbLY = 0;   // sThumbLY: negative is down, unlike SDL
};

PadInput PadInputFromXInput(const XInputPadState& state);

// XInput's four controller slots.
class XInputPads {
public:
    static constexpr int kSlots = 4;  // XUSER_MAX_COUNT

    // Reads one slot; false when no controller is connected to it.
    using ReadSlot = std::function<bool(int slot, XInputPadState& state)>;

    // Reads every connected slot and hands what changed to the key table; a controller
    // that is gone lets go of what it held. Empty slots are read only when
    // `lookForNew`: asking an empty slot is slow, so the caller does it now and then.
    void Poll(const ReadSlot& read, bool lookForNew);

private:
    std::array<bool, kSlots> connected_{};
    std::array<PadKeys, kSlots> keys_{};
};
