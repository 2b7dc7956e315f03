// controller_keys.h: what a game controller means to the game, as the game keys it holds.
//
// Free of SDL and XInput: each backend turns its controller's buttons and left stick into
// a PadInput and lets PadKeys work out which game keys went down or up.
#pragma once

#include <cstdint>
#include <vector>

// The controls the game listens to, one bit each in PadInput::buttons.
enum PadButton : std::uint32_t {
    PadDpadLeft = 1u << 0,
    PadDpadRight = 1u << 1,
    PadDpadUp = 1u << 2,
    PadDpadDown = 1u << 3,
    PadA = 1u << 4,
    PadB = 1u << 5,
    PadStart = 1u << 6,
    PadBack = 1u << 7,
};

// A controller as far as the game cares: the buttons down and the left stick.
struct PadInput {
    std::uint32_t buttons = 0;  // PadButton bits
    int stickX = 0;             // -32768 (left) .. 32767 (right)
    int stickY = 0;             // -32768 (up) .. 32767 (down), SDL's sense
};

// A stick direction counts as pushed beyond kStickPress and as let go only back inside
// kStickRelease, so a stick resting near one threshold does not chatter. Inside
// kStickRelease is the dead zone: worn sticks rest well away from zero.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 10240;

struct PadKeyChange {
    int virtualKey;  // a game key (platform.h)
    bool down;
};

// One controller's hold on the game keys: the D-pad or the stick holds Left, Right, Up
// and Down, A or Start holds Enter, B or Back holds Escape.
class PadKeys {
public:
    // The game keys that went down or up with the controller's new state, releases first.
    std::vector<PadKeyChange> Update(const PadInput& input);
    // Lets go of everything held (the controller is gone).
    std::vector<PadKeyChange> ReleaseAll();

private:
    std::vector<PadKeyChange> HoldOnly(std::uint32_t controls);

    std::uint32_t stick_ = 0;  // the stick's directions held, as D-pad bits
    std::uint32_t held_ = 0;   // the controls that hold a game key, buttons and stick
};

// Hands one controller's changes to the key table under the rules keys obey: the tap
// rule, and the focus rule (a press while the window does not have the keyboard is
// dropped, as the keyboard's would be).
void DeliverPadKeyChanges(int pad, const std::vector<PadKeyChange>& changes);
