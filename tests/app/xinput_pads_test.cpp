// xinput_pads_test.cpp: the Win32 backend's XInput controllers, natively: XINPUT_GAMEPAD
// states read from the slots into the key table.
#include "app/platform.h"
#include "app/shell_core.h"
#include "app/win32/xinput_pads.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

const int kGameKeys[] = {KeyLeft, KeyRight, KeyUp, KeyDown, KeyEnter, KeyEscape};

std::vector<int> KeysDown()
{
    std::vector<int> down;
    for (int key : kGameKeys) {
        if (IsKeyDown(key))
            down.push_back(key);
    }
    return down;
}

// The four slots as a fake XInput reports them, counting the reads of each.
struct FakeSlots {
    std::array<bool, XInputPads::kSlots> connected{};
    std::array<XInputPadState, XInputPads::kSlots> state{};
    std::array<int, XInputPads::kSlots> reads{};

    XInputPads::ReadSlot Reader()
    {
        return [this](int slot, XInputPadState& out) {
            const auto i = static_cast<std::size_t>(slot);
            ++reads[i];
            out = state[i];
            return connected[i];
        };
    }
};

class XInputPadsTest : public testing::Test {
protected:
    void SetUp() override { ResetShellState(); }
    void TearDown() override { ResetShellState(); }
};

TEST_F(XInputPadsTest, GamepadStatesAsGameKeys)
{
    using namespace XInputButton;
    const struct {
        const char* name;
        std::uint16_t buttons;
        std::int16_t thumbLX, thumbLY;
        std::vector<int> down;
    } cases[] = {
        {"D-pad left", DpadLeft, 0, 0, {KeyLeft}},
        {"D-pad right", DpadRight, 0, 0, {KeyRight}},
        {"D-pad up", DpadUp, 0, 0, {KeyUp}},
        {"D-pad down", DpadDown, 0, 0, {KeyDown}},
        {"A", A, 0, 0, {KeyEnter}},
        {"Start", Start, 0, 0, {KeyEnter}},
        {"B", B, 0, 0, {KeyEscape}},
        {"Back", Back, 0, 0, {KeyEscape}},
        {"A and B", A | B, 0, 0, {KeyEnter, KeyEscape}},
        // X, Y, the shoulders and the stick clicks.
        {"buttons the game does not use", 0x4000 | 0x8000 | 0x0100 | 0x0200 | 0x0040 | 0x0080, 0, 0, {}},
        {"thumb left", 0, -32768, 0, {KeyLeft}},
        {"thumb right", 0, 32767, 0, {KeyRight}},
        {"thumb up (positive in XInput)", 0, 0, 32767, {KeyUp}},
        {"thumb down", 0, 0, -32768, {KeyDown}},
        {"inside XInput's own dead zone", 0, -7849, 7849, {}},
        {"thumb and D-pad", DpadRight, -30000, 0, {KeyLeft, KeyRight}},
    };
    for (const auto& c : cases) {
        ResetShellState();
        FakeSlots slots;
        XInputPads pads;
        slots.connected[2] = true;
        slots.state[2] = XInputPadState{c.buttons, c.thumbLX, c.thumbLY};
        pads.Poll(slots.Reader(), true);
        EXPECT_EQ(KeysDown(), c.down) << c.name;
        ReleaseKeysSeenByFrame();
        slots.state[2] = XInputPadState{};
        pads.Poll(slots.Reader(), false);
        EXPECT_EQ(KeysDown(), std::vector<int>{}) << c.name << ", let go";
    }
}

TEST_F(XInputPadsTest, ControllersComeAndGo)
{
    FakeSlots slots;
    XInputPads pads;
    pads.Poll(slots.Reader(), true);
    EXPECT_EQ(slots.reads, (std::array<int, 4>{1, 1, 1, 1}));

    // One plugged in meanwhile is found at the next look for new ones, not before.
    slots.connected[1] = true;
    slots.state[1].buttons = XInputButton::A;
    pads.Poll(slots.Reader(), false);
    EXPECT_EQ(slots.reads, (std::array<int, 4>{1, 1, 1, 1})) << "empty slots were asked";
    EXPECT_FALSE(IsKeyDown(KeyEnter));
    pads.Poll(slots.Reader(), true);
    EXPECT_TRUE(IsKeyDown(KeyEnter));

    // Once connected it is read at every poll.
    slots.state[1].buttons = XInputButton::A | XInputButton::DpadLeft;
    pads.Poll(slots.Reader(), false);
    EXPECT_EQ(slots.reads, (std::array<int, 4>{2, 3, 2, 2}));
    EXPECT_TRUE(IsKeyDown(KeyLeft));
    ReleaseKeysSeenByFrame();

    // Unplugged while holding A and Left: both are let go at once.
    slots.connected[1] = false;
    pads.Poll(slots.Reader(), false);
    EXPECT_EQ(KeysDown(), std::vector<int>{});
    // And once gone it is asked about again only with the empty slots.
    pads.Poll(slots.Reader(), false);
    EXPECT_EQ(slots.reads[1], 4);
}

}  // namespace
