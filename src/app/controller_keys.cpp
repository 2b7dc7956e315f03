// controller_keys.cpp: a controller's buttons and stick as game keys (see controller_keys.h).
#include "app/controller_keys.h"

#include "app/platform.h"

namespace {

struct PadKey {
    std::uint32_t controls;  // any of these holds the key
    int virtualKey;
};

constexpr PadKey kPadKeys[] = {
    {PadDpadLeft, KeyLeft},  {PadDpadRight, KeyRight},   {PadDpadUp, KeyUp},
    {PadDpadDown, KeyDown},  {PadA | PadStart, KeyEnter}, {PadB | PadBack, KeyEscape},
};

// One direction of one stick axis. `value` is signed so that the direction is positive.
bool StickHeld(bool wasHeld, int value)
{
    return wasHeld ? value >= kStickRelease : value > kStickPress;
}

}  // namespace

std::vector<PadKeyChange> PadKeys::Update(const PadInput& input)
{
    std::uint32_t stick = 0;
    if (StickHeld(stick_ & PadDpadLeft, -input.stickX))
        stick |= PadDpadLeft;
    if (StickHeld(stick_ & PadDpadRight, input.stickX))
        stick |= PadDpadRight;
    if (StickHeld(stick_ & PadDpadUp, -input.stickY))
        stick |= PadDpadUp;
    if (StickHeld(stick_ & PadDpadDown, input.stickY))
        stick |= PadDpadDown;
    stick_ = stick;
    return HoldOnly(input.buttons | stick);
}

std::vector<PadKeyChange> PadKeys::ReleaseAll()
{
    stick_ = 0;
    return HoldOnly(0);
}

std::vector<PadKeyChange> PadKeys::HoldOnly(std::uint32_t controls)
{
    std::vector<PadKeyChange> changes;
    // Releases before presses: a stick swung from left to right lets go of Left first.
    for (const bool down : {false, true}) {
        for (const PadKey& key : kPadKeys) {
            const bool was = (held_ & key.controls) != 0;
            const bool is = (controls & key.controls) != 0;
            if (was != is && is == down)
                changes.push_back({key.virtualKey, down});
        }
    }
    held_ = controls;
    return changes;
}
