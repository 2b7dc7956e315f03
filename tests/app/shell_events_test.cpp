// shell_events_test.cpp: SDL key events as virtual-key codes in the key table.
#include "app/platform.h"
#include "app/sdl_common/shell_events.h"

#include <gtest/gtest.h>

namespace {

// Feeds hand-built SDL events to HandleShellEvent and reads the outcome back through IsKeyDown,
// with ReleaseKeysSeenByFrame marking the end of a frame. That call decides what a key-up does:
// before it, a fresh press stays readable although the key is already up; after it, a key-up
// clears the key at once. The key table lives in the global Shell, so the fixture resets it before
// each test that uses the fixture.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    return event;
}

class ShellEventsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Shell outlives a test, and some tests end with a key still down, so without this reset a
        // held Right could leak into the next one.
        Shell = ShellState{};
        ResetShellEvents();
    }
};

// Letters expect the uppercase code: SDLK_a is 97 but must give 65. Main and keypad Enter share
// 13, and a left or right modifier gives the one code for both sides. An expected 0 means the key
// has no code.
TEST(VirtualKeyFromSdl, GivesTheWindowsCodesTheGameReads)
{
    const struct {
        SDL_Keycode sdl;
        int vk;
    } cases[] = {
        {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 27},
        {SDLK_LEFT, 37},     {SDLK_UP, 38},     {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},
        {SDLK_a, 65},        {SDLK_m, 77},      {SDLK_z, 90},        {SDLK_SPACE, 32},
        {SDLK_0, 48},        {SDLK_9, 57},      {SDLK_F1, 112},      {SDLK_F12, 123},
        {SDLK_KP_0, 96},     {SDLK_KP_9, 105},  {SDLK_LSHIFT, 16},   {SDLK_RCTRL, 17},
        // Keys the game has no code for are dropped, never aliased onto one it reads.
        {SDLK_CAPSLOCK, 0},  {SDLK_LALT, 0},    {SDLK_UNKNOWN, 0},   {SDLK_SEMICOLON, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

TEST_F(ShellEventsTest, KeyStaysDownAcrossRepeatsUntilReleased)
{
    HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));
    EXPECT_EQ(IsKeyDown(KeyLeft), 1);
    for (int i = 0; i < 5; ++i) {  // frames go by while the key repeats
        ReleaseKeysSeenByFrame();
        HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, 1));
        EXPECT_EQ(IsKeyDown(KeyLeft), 1);
    }
    EXPECT_EQ(IsKeyDown(KeyRight), 0);
    // The last repeat came after the last ReleaseKeysSeenByFrame, so this also checks that a
    // repeat does not count as a fresh press that would delay the release.
    HandleShellEvent(KeyEvent(SDL_KEYUP, SDLK_LEFT));
    EXPECT_EQ(IsKeyDown(KeyLeft), 0);
}

TEST_F(ShellEventsTest, TapBetweenTwoFramesIsSeenByExactlyOneFrame)
{
    HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_DOWN));
    HandleShellEvent(KeyEvent(SDL_KEYUP, SDLK_DOWN));
    EXPECT_EQ(IsKeyDown(KeyDown), 1);  // what the next frame reads
    ReleaseKeysSeenByFrame();
    EXPECT_EQ(IsKeyDown(KeyDown), 0);
    // A second frame end finds nothing left pending, so one tap cannot show up twice.
    ReleaseKeysSeenByFrame();
    EXPECT_EQ(IsKeyDown(KeyDown), 0);
}

TEST_F(ShellEventsTest, ReleaseOfAKeyAFrameHasSeenIsImmediate)
{
    HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_UP));
    ReleaseKeysSeenByFrame();
    // If this repeat counted as a new, unseen press, the key-up below would be held over and Up
    // would still read 1.
    HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_UP, KMOD_NONE, 1));  // auto-repeat
    HandleShellEvent(KeyEvent(SDL_KEYUP, SDLK_UP));
    EXPECT_EQ(IsKeyDown(KeyUp), 0);
}

TEST_F(ShellEventsTest, TapThenPressAgainBeforeAFrameStaysDown)
{
    HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    HandleShellEvent(KeyEvent(SDL_KEYUP, SDLK_RIGHT));
    // The second press has to cancel the release left pending by the key-up; otherwise the frame
    // end below would drop a key that is still held.
    HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    ReleaseKeysSeenByFrame();
    EXPECT_EQ(IsKeyDown(KeyRight), 1);  // still held
}

TEST_F(ShellEventsTest, KeyPressedWithAltIsNotRecorded)
{
    // The last value combines Alt with the Shift bits, so Alt must be tested as a mask, not by
    // equality.
    for (int alt : {int{KMOD_LALT}, int{KMOD_RALT}, KMOD_LALT | KMOD_SHIFT}) {
        HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, static_cast<Uint16>(alt)));
        EXPECT_EQ(IsKeyDown(KeyEnter), 0) << alt;
    }
    // Shift or Ctrl do not make a key a system key.
    HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT));
    EXPECT_EQ(IsKeyDown('A'), 1);
}

// Alt blocks presses only. If it blocked releases too, Right would stay down after the player let
// go.
TEST_F(ShellEventsTest, ReleaseWithAltHeldStillLetsTheKeyGo)
{
    HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    ReleaseKeysSeenByFrame();
    HandleShellEvent(KeyEvent(SDL_KEYUP, SDLK_RIGHT, KMOD_LALT));
    EXPECT_EQ(IsKeyDown(KeyRight), 0);
}

TEST_F(ShellEventsTest, QuitAsksTheLoopToEndAndOtherEventsDoNot)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(HandleShellEvent(quit), ShellEventResult::Quit);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_EQ(HandleShellEvent(motion), ShellEventResult::Handled);
    EXPECT_EQ(HandleShellEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE)), ShellEventResult::Handled);
}

TEST(IsKeyDown, CodesOutsideTheTableReadAsUp)
{
    Shell = ShellState{};
    Shell.KeyTable[255] = 1;
    Shell.KeyTable[0] = 1;
    EXPECT_EQ(IsKeyDown(255), 1);
    EXPECT_EQ(IsKeyDown(0), 1);
    // 255 is the last valid index; 256 and -1 must give 0 without touching the table.
    EXPECT_EQ(IsKeyDown(256), 0);
    EXPECT_EQ(IsKeyDown(-1), 0);
    Shell = ShellState{};
}

}  // namespace
