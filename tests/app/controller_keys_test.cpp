// controller_keys_test.cpp: a controller's buttons and left stick as game keys, and those
// keys in the key table under the tap and focus rules.
#include "app/controller_keys.h"
#include "app/platform.h"
#include "app/shell_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One reading of the controller and the key changes it should cause. The changes are relative to
// the steps before it in the same case.
struct Step {
    std::uint32_t buttons;
    int stickX, stickY;
    // As the cases use them, 37 to 40 are Left, Up, Right and Down, 13 is Enter and 27 is Escape.
    // An empty text means no change.
    const char* changes;  // e.g. "+37 -13": game keys down (+) and up (-), in order
};

// Keeps the order of the changes, so a comparison with the text also fails when the right keys
// come in the wrong order.
std::string Describe(const std::vector<PadKeyChange>& changes)
{
    std::string out;
    for (const PadKeyChange& change : changes)
        out += (out.empty() ? "" : " ") + std::string(change.down ? "+" : "-") + std::to_string(change.virtualKey);
    return out;
}

TEST(PadKeys, ButtonsAndStickAsGameKeys)
{
    // Keys let go come before keys pressed, as in "-37 -38 +39 +40", and Right comes before Up. A
    // negative stick Y is Up. The stick presses a key beyond 16384 and holds it down to 10240:
    // 16385 presses, 16000 and 10240 keep it, 10239 lets go, and then 16000 is not enough to press
    // again.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"D-pad", {{PadDpadLeft, 0, 0, "+37"}, {PadDpadLeft | PadDpadUp, 0, 0, "+38"}, {0, 0, 0, "-37 -38"},
                   {PadDpadRight, 0, 0, "+39"}, {PadDpadDown, 0, 0, "-39 +40"}}},
        {"A or Start is Enter, B or Back is Escape",
         {{PadA, 0, 0, "+13"}, {0, 0, 0, "-13"}, {PadStart, 0, 0, "+13"}, {PadB | PadStart, 0, 0, "+27"},
          {PadBack, 0, 0, "-13"}, {0, 0, 0, "-27"}}},
        {"Enter stays down while either of its buttons is",
         {{PadA, 0, 0, "+13"}, {PadA | PadStart, 0, 0, ""}, {PadStart, 0, 0, ""}, {0, 0, 0, "-13"}}},
        {"D-pad and stick hold Left together",
         {{PadDpadLeft, 0, 0, "+37"}, {PadDpadLeft, -30000, 0, ""}, {0, -30000, 0, ""}, {0, 0, 0, "-37"}}},
        {"each stick direction", {{0, -20000, 0, "+37"}, {0, 20000, 0, "-37 +39"}, {0, 0, -20000, "-39 +38"},
                                  {0, 0, 20000, "-38 +40"}, {0, 0, 0, "-40"}}},
        {"the stick's far ends", {{0, -32768, -32768, "+37 +38"}, {0, 32767, 32767, "-37 -38 +39 +40"}}},
        {"diagonal", {{0, 20000, -20000, "+39 +38"}, {0, 20000, 0, "-38"}}},
        {"the dead zone holds nothing", {{0, 10000, -10000, ""}, {0, -16384, 16384, ""}, {0, 0, 0, ""}}},
        {"a stick resting near the press threshold does not chatter",
         {{0, 16385, 0, "+39"}, {0, 16000, 0, ""}, {0, 16500, 0, ""}, {0, 11000, 0, ""}, {0, 16500, 0, ""},
          {0, 10240, 0, ""}, {0, 10239, 0, "-39"}, {0, 16000, 0, ""}, {0, 10239, 0, ""}, {0, 16385, 0, "+39"}}},
        {"buttons the game does not use", {{1u << 20, 0, 0, ""}}},
    };
    for (const auto& c : cases) {
        // Fresh for each case but kept through its steps, because whether a stick at 16000 holds a
        // key depends on what was held before.
        PadKeys keys;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            PadInput input;
            input.buttons = step.buttons;
            input.stickX = step.stickX;
            input.stickY = step.stickY;
            EXPECT_EQ(Describe(keys.Update(input)), step.changes) << c.name << ", step " << i;
        }
    }
}

TEST(PadKeys, ReleaseAllLetsGoOfButtonsAndStick)
{
    PadKeys keys;
    PadInput input;
    input.buttons = PadA;
    input.stickX = -20000;
    EXPECT_EQ(Describe(keys.Update(input)), "+37 +13");
    // Reports the releases itself, so that the key table can be told about them when no further
    // reading comes.
    EXPECT_EQ(Describe(keys.ReleaseAll()), "-37 -13");
    // Nothing is held any more, so a second call must not report the same releases again.
    EXPECT_EQ(Describe(keys.ReleaseAll()), "");
    // Plugged back in, the stick must cross the press threshold again, not the release one.
    input = PadInput{};
    // Between the two thresholds: a stick still remembered as pressed would go on holding Left at
    // -12000, a forgotten one does not press it.
    input.stickX = -12000;
    EXPECT_EQ(Describe(keys.Update(input)), "");
}

// The key table and the focus are shared by the whole process, so they are reset on both sides of
// each test.
class PadDeliveryTest : public testing::Test {
protected:
    void SetUp() override { ResetShellState(); }
    void TearDown() override { ResetShellState(); }
};

TEST_F(PadDeliveryTest, TapIsDownForExactlyOneFrame)
{
    DeliverPadKeyChanges(0, {{KeyEnter, true}});
    // Press and release both arrive before a frame has looked. The release must wait, or the frame
    // would miss the tap.
    DeliverPadKeyChanges(0, {{KeyEnter, false}});
    EXPECT_TRUE(IsKeyDown(KeyEnter));
    // Stands for the end of a frame: it has seen the key, so the waiting release now takes effect.
    ReleaseKeysSeenByFrame();
    EXPECT_FALSE(IsKeyDown(KeyEnter));
}

TEST_F(PadDeliveryTest, FocusRule)
{
    DeliverPadKeyChanges(0, {{KeyLeft, true}});
    // A frame has seen Left, so it counts as held and not as a tap still waiting to be seen.
    ReleaseKeysSeenByFrame();
    DeliverShellEvent(ShellEvent{ShellEventKind::FocusLost});
    EXPECT_FALSE(IsKeyDown(KeyLeft)) << "held through the loss of focus";
    // Away from the window, a controller is not listened to, like the keyboard.
    DeliverPadKeyChanges(0, {{KeyRight, true}});
    EXPECT_FALSE(IsKeyDown(KeyRight));
    DeliverShellEvent(ShellEvent{ShellEventKind::FocusGained});
    // The releases arrive for keys that the loss of focus already let go. They must not get in the
    // way of the new press of Right that follows.
    DeliverPadKeyChanges(0, {{KeyRight, false}, {KeyLeft, false}});
    DeliverPadKeyChanges(0, {{KeyRight, true}});
    EXPECT_TRUE(IsKeyDown(KeyRight));
    EXPECT_FALSE(IsKeyDown(KeyLeft));
}

// The first argument of DeliverPadKeyChanges tells the pads apart, and the keyboard is a third
// holder. Left stays down until the last of the three lets go, in whatever way the releases are
// spread among them.
TEST_F(PadDeliveryTest, PadAndKeyboardEachHoldTheKey)
{
    ShellEvent left{ShellEventKind::KeyDown};
    left.virtualKey = KeyLeft;
    DeliverShellEvent(left);
    DeliverPadKeyChanges(0, {{KeyLeft, true}});
    DeliverPadKeyChanges(1, {{KeyLeft, true}});
    // With the press seen by a frame, the last release below works at once, without waiting for
    // another frame.
    ReleaseKeysSeenByFrame();
    DeliverPadKeyChanges(0, {{KeyLeft, false}});
    EXPECT_TRUE(IsKeyDown(KeyLeft)) << "the first pad let go of the keyboard's Left";
    left.kind = ShellEventKind::KeyUp;
    DeliverShellEvent(left);
    EXPECT_TRUE(IsKeyDown(KeyLeft)) << "the keyboard let go of the second pad's Left";
    DeliverPadKeyChanges(1, {{KeyLeft, false}});
    EXPECT_FALSE(IsKeyDown(KeyLeft));
}

}  // namespace
