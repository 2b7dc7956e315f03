// sdl_controllers_test.cpp: controllers through the SDL backend, on SDL's own virtual
// joystick: its button and axis changes come through SDL's game controller layer and the
// backend's pump into the key table.
#include "app/platform.h"
#include "app/sdl/sdl_port.h"
#include "key_timing.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SdlControllersTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(SdlStartControllers()) << SDL_GetError();
        ResetShellState();
    }
    void TearDown() override
    {
        while (!devices_.empty())
            Unplug();
        SdlStopControllers();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ResetShellState();
    }

    // Plugs in a virtual controller with the standard layout and lets the backend open
    // it; returns its joystick, whose buttons and axes are SDL_GameControllerButton and
    // SDL_GameControllerAxis.
    SDL_Joystick* Plug()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        EXPECT_TRUE(SDL_IsGameController(device));
        SDL_Joystick* joystick = SDL_JoystickOpen(device);  // the test's own handle, to drive it
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        devices_.push_back(joystick);
        PumpAll();
        return joystick;
    }

    // Detaches the latest controller, as if its cable were pulled.
    void Unplug()
    {
        SDL_Joystick* joystick = devices_.back();
        devices_.pop_back();
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
        }
        PumpAll();
    }

    static void PumpAll()
    {
        while (SdlPumpEvent()) {
        }
    }

    // Changes reach SDL's queue on its next look at the devices, made here at once so
    // that each change is queued at its own time, as a real device's would be.
    static void SetButton(SDL_Joystick* joystick, int button, bool down)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED), 0);
        SDL_JoystickUpdate();
    }
    static void SetAxis(SDL_Joystick* joystick, int axis, Sint16 value)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, axis, value), 0);
        SDL_JoystickUpdate();
    }

    std::vector<SDL_Joystick*> devices_;
};

TEST_F(SdlControllersTest, ButtonsAndAxesAsGameKeys)
{
    SDL_Joystick* pad = Plug();
    const struct {
        const char* name;
        int button;  // or -1 for the axis
        int axis;
        Sint16 value;
        int key;  // the game key down while it is held, 0 for none
    } cases[] = {
        {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, KeyLeft},
        {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, KeyRight},
        {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, KeyUp},
        {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, KeyDown},
        {"A", SDL_CONTROLLER_BUTTON_A, 0, 0, KeyEnter},
        {"Start", SDL_CONTROLLER_BUTTON_START, 0, 0, KeyEnter},
        {"B", SDL_CONTROLLER_BUTTON_B, 0, 0, KeyEscape},
        {"Back", SDL_CONTROLLER_BUTTON_BACK, 0, 0, KeyEscape},
        {"X", SDL_CONTROLLER_BUTTON_X, 0, 0, 0},
        {"Y", SDL_CONTROLLER_BUTTON_Y, 0, 0, 0},
        {"Guide", SDL_CONTROLLER_BUTTON_GUIDE, 0, 0, 0},
        {"left shoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0, 0},
        {"left stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -32768, KeyLeft},
        {"left stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 32767, KeyRight},
        {"left stick up", -1, SDL_CONTROLLER_AXIS_LEFTY, -32768, KeyUp},
        {"left stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 32767, KeyDown},
        {"left stick in the dead zone", -1, SDL_CONTROLLER_AXIS_LEFTX, 9000, 0},
        {"right stick", -1, SDL_CONTROLLER_AXIS_RIGHTX, -32768, 0},
        {"left trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0},
    };
    const int gameKeys[] = {KeyLeft, KeyRight, KeyUp, KeyDown, KeyEnter, KeyEscape};
    for (const auto& c : cases) {
        if (c.button >= 0)
            SetButton(pad, c.button, true);
        else
            SetAxis(pad, c.axis, c.value);
        PumpAll();
        for (int key : gameKeys)
            EXPECT_EQ(IsKeyDown(key) != 0, key == c.key) << c.name << ", key " << key;
        if (c.button >= 0)
            SetButton(pad, c.button, false);
        else
            SetAxis(pad, c.axis, 0);
        PumpAll();
        ReleaseKeysSeenByFrame();
        for (int key : gameKeys)
            EXPECT_FALSE(IsKeyDown(key)) << c.name << " released, key " << key;
    }
}

// The keyboard's timing table (Alt aside), for a button and for the stick.
TEST_F(SdlControllersTest, TimingsLikeTheKeyboards)
{
    SDL_Joystick* pad = Plug();
    const struct {
        const char* name;
        int key;
        std::function<void(bool)> move;
    } controls[] = {
        {"D-pad down", KeyDown, [pad](bool down) { SetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, down); }},
        {"A", KeyEnter, [pad](bool down) { SetButton(pad, SDL_CONTROLLER_BUTTON_A, down); }},
        {"stick left", KeyLeft,
         [pad](bool down) { SetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, down ? -30000 : -2000); }},
    };
    for (const auto& control : controls) {
        for (const KeyTimingCase& c : KeyTimingCases) {
            if (c.alt)
                continue;
            const auto seen = RunKeyTiming(c, control.key, SdlPumpEvent, [&](bool down, bool) { control.move(down); });
            EXPECT_EQ(seen, c.framesDown) << control.name << ": " << c;
        }
    }
}

TEST_F(SdlControllersTest, UnpluggingReleasesWhatItHeld)
{
    SDL_Joystick* first = Plug();
    SDL_Joystick* second = Plug();
    SetButton(first, SDL_CONTROLLER_BUTTON_A, true);
    SetAxis(second, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    PumpAll();
    ReleaseKeysSeenByFrame();
    ASSERT_TRUE(IsKeyDown(KeyEnter));
    ASSERT_TRUE(IsKeyDown(KeyRight));

    Unplug();  // the second, holding Right
    ReleaseKeysSeenByFrame();
    EXPECT_FALSE(IsKeyDown(KeyRight));
    EXPECT_TRUE(IsKeyDown(KeyEnter)) << "the other controller's button went with it";

    // One plugged in later is opened too, and a tap on it still reaches one frame.
    SDL_Joystick* third = Plug();
    SetButton(third, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    SetButton(third, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    PumpAll();
    EXPECT_TRUE(IsKeyDown(KeyUp));
    ReleaseKeysSeenByFrame();
    EXPECT_FALSE(IsKeyDown(KeyUp));

    SetButton(first, SDL_CONTROLLER_BUTTON_A, false);
    PumpAll();
    EXPECT_FALSE(IsKeyDown(KeyEnter));
}

TEST_F(SdlControllersTest, KeyboardAndControllerHoldTheSameKeyEach)
{
    SDL_Joystick* pad = Plug();
    const auto keyboardLeft = [](Uint32 type) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_LEFT;
        event.key.keysym.scancode = SDL_SCANCODE_LEFT;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    const struct {
        const char* name;
        bool keyboardFirst;  // which of the two lets go first
    } cases[] = {{"keyboard released first", true}, {"controller released first", false}};
    for (const auto& c : cases) {
        keyboardLeft(SDL_KEYDOWN);
        SetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        PumpAll();
        ReleaseKeysSeenByFrame();
        ASSERT_TRUE(IsKeyDown(KeyLeft)) << c.name;

        if (c.keyboardFirst)
            keyboardLeft(SDL_KEYUP);
        else
            SetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
        PumpAll();
        ReleaseKeysSeenByFrame();
        EXPECT_TRUE(IsKeyDown(KeyLeft)) << c.name << ": the other still holds Left";

        if (c.keyboardFirst)
            SetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
        else
            keyboardLeft(SDL_KEYUP);
        PumpAll();
        EXPECT_FALSE(IsKeyDown(KeyLeft)) << c.name << ": both let go";
    }
}

}  // namespace
