// sdl_events_test.cpp: SDL's events through the SDL backend's translation into the shell
// core, pushed onto SDL's real queue (offscreen video driver).
#include "app/platform.h"
#include "app/sdl/sdl_port.h"
#include "key_timing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The event starts zeroed, so fields not set below are 0. SDL_Event is a union, and a type other
// than SDL_KEYDOWN gets the released state. The scancode is derived from the keycode through SDL's
// current key map, so the two agree.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    return event;
}

// SDL gives data1 and data2 a meaning per window event: width and height for a size change, x and
// y for a move. The focus events need neither and leave both at 0.
SDL_Event WindowEvent(Uint8 what, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

class SdlEventsTest : public testing::Test {
protected:
    // Only SDL's event subsystem is started, because the tests push their own events and need no
    // window. The last argument of setenv is 0, so a video driver already chosen in the
    // environment stays.
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // SDL has one queue for the whole process. Events left by an earlier test or by start-up
        // would otherwise reach this test's pump.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ResetShellState();
    }
    void TearDown() override
    {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ResetShellState();
    }
};

// SDL numbers letters by their lower-case characters, so SDLK_a is 97 and has to become 65. Keypad
// digits keep their own codes (96 to 105) apart from the main row (48 to 57), while both Enter
// keys share 13.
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

// Every row spells out the whole ShellEvent, so a field with no meaning for that event must come
// out as 0 or false. A move to 5, 5 must not leak into width and height, and Alt sets systemKey on
// a press but not on a release.
TEST(ShellEventFromSdl, MeaningOfEachEvent)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    const struct {
        const char* name;
        SDL_Event event;
        ShellEventKind kind;
        int vk;
        bool systemKey;
        int width, height;
    } cases[] = {
        {"key down", KeyEvent(SDL_KEYDOWN, SDLK_LEFT), ShellEventKind::KeyDown, KeyLeft, false, 0, 0},
        {"key up", KeyEvent(SDL_KEYUP, SDLK_LEFT), ShellEventKind::KeyUp, KeyLeft, false, 0, 0},
        {"left Alt makes a system key", KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), ShellEventKind::KeyDown,
         KeyEnter, true, 0, 0},
        {"right Alt and Shift", KeyEvent(SDL_KEYDOWN, SDLK_a, KMOD_RALT | KMOD_LSHIFT), ShellEventKind::KeyDown, 'A',
         true, 0, 0},
        {"Shift and Ctrl do not", KeyEvent(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT | KMOD_RCTRL), ShellEventKind::KeyDown,
         'A', false, 0, 0},
        {"a release with Alt is a plain release", KeyEvent(SDL_KEYUP, SDLK_a, KMOD_LALT), ShellEventKind::KeyUp, 'A',
         false, 0, 0},
        {"a key without a code means nothing", KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK), ShellEventKind::None, 0, false,
         0, 0},
        {"quit", quit, ShellEventKind::Quit, 0, false, 0, 0},
        {"mouse motion means nothing", motion, ShellEventKind::None, 0, false, 0, 0},
        {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), ShellEventKind::FocusGained, 0, false, 0, 0},
        {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), ShellEventKind::FocusLost, 0, false, 0, 0},
        {"size changed", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 960), ShellEventKind::Resized, 0, false,
         1280, 960},
        {"window moved means nothing", WindowEvent(SDL_WINDOWEVENT_MOVED, 5, 5), ShellEventKind::None, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        const ShellEvent out = ShellEventFromSdl(c.event);
        EXPECT_EQ(out.kind, c.kind) << c.name;
        EXPECT_EQ(out.virtualKey, c.vk) << c.name;
        EXPECT_EQ(out.systemKey, c.systemKey) << c.name;
        EXPECT_EQ(out.width, c.width) << c.name;
        EXPECT_EQ(out.height, c.height) << c.name;
    }
}

// KeyDown is the game's code for the Down arrow here, not an event kind. The lambda puts raw SDL
// events on the queue and SdlPumpEvent takes them off, so the translation and the key rules are
// tested together against the shared timing table.
TEST_F(SdlEventsTest, KeyTimingsThroughSdlsQueue)
{
    for (const KeyTimingCase& c : KeyTimingCases) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        const auto seen = RunKeyTiming(c, KeyDown, SdlPumpEvent, [](bool down, bool alt) {
            SDL_Event event = KeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, SDLK_DOWN, alt ? KMOD_LALT : KMOD_NONE);
            // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
            // negative number on error. A failed ASSERT returns from the lambda alone, so the case
            // still runs on to its comparison.
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        });
        EXPECT_EQ(seen, c.framesDown) << c;
    }
}

TEST_F(SdlEventsTest, KeyTimingsOfABoundKeyThroughSdlsQueue)
{
    // S bound to Down: Down reads exactly as if Down itself had been pressed, and so
    // does S.
    for (const int watched : {static_cast<int>(KeyDown), static_cast<int>('S')}) {
        for (const KeyTimingCase& c : KeyTimingCases) {
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            // The last argument binds S as an extra key for Down. The lambda sends nothing but S,
            // so Down can read as pressed only through that binding.
            const auto seen = RunKeyTiming(
                c, watched, SdlPumpEvent,
                [](bool down, bool alt) {
                    SDL_Event event = KeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, SDLK_s, alt ? KMOD_LALT : KMOD_NONE);
                    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
                },
                {{KeyDown, 'S'}});
            EXPECT_EQ(seen, c.framesDown) << c << ", watching " << watched;
        }
    }
}

TEST_F(SdlEventsTest, QuitFromSdlEndsTheLoopWithNoFurtherFrame)
{
    int frames = 0;
    ShellLoopHooks hooks = SdlLoopHooks();
    // There is no window to swap in this test, so the swap is an empty function.
    hooks.swapBuffers = [] {};
    hooks.frame = [&frames] {
        // The quit is pushed from inside the second frame. The loop must find it before it starts
        // a third, which is why the count below has to stay at 2.
        if (++frames == 2) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (frames == 10)
            StopMainLoop();  // not reached unless the quit was lost
    };
    // A short period keeps the test quick. TearDown resets the shell state, which puts the normal
    // period back.
    Shell.FramePeriodMs = 1;
    EXPECT_EQ(RunShellLoop(hooks), 0);
    EXPECT_EQ(frames, 2);
}

}  // namespace
