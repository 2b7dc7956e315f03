// xinput_pads.cpp: XInput controllers as game keys (see xinput_pads.h).
#include "app/win32/xinput_pads.h"

// Turns controller readings into key changes. Poll reads a slot through the caller's callback,
// this function maps the reading to a PadInput, and the slot's own PadKeys compares it with what
// it held before.
PadInput PadInputFromXInput(const XInputPadState& state)
{
    constexpr struct {
        std::uint16_t xinput;
        std::uint32_t pad;
    } kButtons[] = {
        {XInputButton::DpadLeft, PadDpadLeft}, {XInputButton::DpadRight, PadDpadRight},
        {XInputButton::DpadUp, PadDpadUp},     {XInputButton::DpadDown, PadDpadDown},
        {XInputButton::A, PadA},               {XInputButton::B, PadB},
        {XInputButton::Start, PadStart},       {XInputButton::Back, PadBack},
    };
    PadInput input;
    for (const auto& button : kButtons) {
        if (state.buttons & button.xinput)
            input.buttons |= button.pad;
    }
    input.stickX = state.thumbLX;
    input.stickY = -static_cast<int>(state.thumbLY);  // 32768 for a stick full down: still in range
    return input;
}

void XInputPads::Poll(const ReadSlot& read, bool lookForNew)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot);
        // A connected slot is read at every call, so an unplugged controller is noticed at the
        // next poll, while a new one waits for a call with lookForNew set.
        if (!connected_[i] && !lookForNew)
            continue;
        XInputPadState state;
        if (read(slot, state)) {
            connected_[i] = true;
            DeliverPadKeyChanges(slot, keys_[i].Update(PadInputFromXInput(state)));
        } else if (connected_[i]) {
            // Once cleared, the keys are released a single time: later failed reads skip this
            // branch.
            connected_[i] = false;
            DeliverPadKeyChanges(slot, keys_[i].ReleaseAll());
        }
    }
}
