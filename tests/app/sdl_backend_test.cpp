// sdl_backend_test.cpp: the real game's window and music, on SDL's offscreen video driver
// and dummy audio driver.
#include "app/display_settings.h"
#include "app/music_settings.h"
#include "app/picture_target.h"
#include "app/platform.h"
#include "app/sdl/sdl_port.h"
#include "app/sdl_common/xmp_music.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "test_module.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Runs the SDL window, clock and music code against SDL's offscreen and dummy drivers, so no
// screen or sound card is needed. The window tests set the global Display first, create the
// window, then read the result back from SDL, OpenGL and GameWindow. The music tests change the
// working directory, call RunFrame once to load, and set the phase to ShuttingDown for another
// RunFrame when they check the shutdown. Since settings, window and flow are shared globals, the
// fixture resets them around each test.
class SdlBackendTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment. Both must be set
        // before SDL starts its video or audio subsystem, which is when they are read.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ResetAllState();
    }
    void TearDown() override
    {
        DestroyGameWindow();
        // The tests write to these two globals directly, so the defaults are put back here to keep
        // one test's choice out of the next.
        Display = DisplaySettings{};
        MusicChoice = MusicSettings{};
        MusicClose();
        ResetAllState();
    }
};

TEST_F(SdlBackendTest, WindowFallsBackToA24BitDepthBuffer)
{
    // The offscreen driver has no 32-bit depth buffer: a second window gets 24 bits.
    Display.classic = true;
    CreateGameWindow("norvex", 640, 480);
    ASSERT_NE(GameWindow.window, nullptr);
    EXPECT_EQ(GameWindow.depthBits, 24);
    EXPECT_STREQ(SDL_GetWindowTitle(GameWindow.window), "norvex");
    // The position starts at -1 so that the expected 0, 0 can only come from SDL writing it.
    int x = -1, y = -1, w = 0, h = 0;
    SDL_GetWindowPosition(GameWindow.window, &x, &y);
    SDL_GetWindowSize(GameWindow.window, &w, &h);
    EXPECT_EQ((std::array<int, 4>{x, y, w, h}), (std::array<int, 4>{0, 0, 640, 480}));
    // SDL_QUERY only asks for the cursor state and does not change it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), GameWindow.context);

    GLint value = 0;
    glGetIntegerv(GL_DEPTH_BITS, &value);
    EXPECT_EQ(value, 24);
    glGetIntegerv(GL_STENCIL_BITS, &value);
    EXPECT_GE(value, 1);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    DestroyGameWindow();
    EXPECT_EQ(GameWindow.window, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    SwapGameWindow();  // the swap after the shutdown does nothing
}

TEST_F(SdlBackendTest, FullScreenOrAWindowWithThePictureOffscreen)
{
    SDL_Rect bounds{};
    struct Case {
        bool windowed;
        PictureScale scale;
        PictureTargetKind kind;
    };
    for (const Case& c : {Case{false, PictureScale::Internal, PictureTargetKind::Framebuffer},
                          Case{true, PictureScale::Internal, PictureTargetKind::Framebuffer},
                          Case{false, PictureScale::Native, PictureTargetKind::Letterbox}}) {
        SCOPED_TRACE(c.windowed ? "window" : "full screen");
        Display = DisplaySettings{};
        Display.windowed = c.windowed;
        Display.scale = c.scale;
        CreateGameWindow("norvex", 640, 480);
        ASSERT_NE(GameWindow.window, nullptr);
        // The display can be asked for its bounds only once video is running, hence after the
        // window is created.
        ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
        int w = 0, h = 0;
        SDL_GetWindowSize(GameWindow.window, &w, &h);
        if (c.windowed) {
            // The window is doubled only when the display can hold 1280 by 960. A 1920 by 1080
            // display gives 1280 by 960, while a 1024 by 768 one keeps 640 by 480.
            const int scale = bounds.w >= 1280 && bounds.h >= 960 ? 2 : 1;
            EXPECT_EQ(w, 640 * scale);
            EXPECT_EQ(h, 480 * scale);
        } else {
            EXPECT_EQ(w, bounds.w);
            EXPECT_EQ(h, bounds.h);
        }
        EXPECT_EQ(PictureTarget.kind, c.kind);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        // Toggled and back: the same size again, the picture target kept.
        ToggleGameWindowFullscreen();
        ToggleGameWindowFullscreen();
        int w2 = 0, h2 = 0;
        SDL_GetWindowSize(GameWindow.window, &w2, &h2);
        EXPECT_EQ(w2, w);
        EXPECT_EQ(h2, h);
        EXPECT_EQ(PictureTarget.kind, c.kind);
        DestroyGameWindow();
        // Destroying the window must also return the picture target to Window, so the next case
        // does not start with the target of this one.
        EXPECT_EQ(PictureTarget.kind, PictureTargetKind::Window);
    }
}

TEST_F(SdlBackendTest, WindowAwayWhileItHasNoKeyboardOrIsMinimised)
{
    CreateGameWindow("norvex", 640, 480);
    ASSERT_NE(GameWindow.window, nullptr);
    // Events go straight to the handler and bypass SDL's queue, so whatever the driver queued
    // itself cannot mix with the steps.
    const auto send = [](Uint8 what, Uint32 windowId) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        event.window.windowID = windowId;
        HandleGameWindowEvent(event);
    };
    const Uint32 id = SDL_GetWindowID(GameWindow.window);
    EXPECT_FALSE(GameWindow.away);
    struct Step {
        Uint8 event;
        Uint32 window;
        bool away;
    };
    // The steps build on each other: each expected value is the state left by all the events so
    // far. The lost focus of window id + 1 leaves away false, and the move leaves it true from the
    // hidden event before.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, id, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, id, false},
        {SDL_WINDOWEVENT_MINIMIZED, id, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, id, false},
        {SDL_WINDOWEVENT_FOCUS_LOST, id + 1, false},  // another window's
        {SDL_WINDOWEVENT_HIDDEN, id, true},
        {SDL_WINDOWEVENT_MOVED, id, true},  // nothing to do with it
    };
    for (const Step& s : steps) {
        send(s.event, s.window);
        // The cast makes the event print as a number; a Uint8 would be streamed as a character.
        EXPECT_EQ(GameWindow.away, s.away) << "after window event " << int(s.event);
    }
}

TEST_F(SdlBackendTest, NullTitleBecomesUntitled)
{
    CreateGameWindow(nullptr, 640, 480);
    ASSERT_NE(GameWindow.window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(GameWindow.window), "Untitled");
}

TEST_F(SdlBackendTest, ClockIsTheMonotonicCounterInMilliseconds)
{
    SDL_InitSubSystem(SDL_INIT_TIMER);
    // The two microsecond readings bracket the millisecond one, so the clock has to fall between
    // them once they are divided by 1000.
    const std::uint64_t before = PortClockMicroseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uint32_t clock = ReadClockMs();
    const std::uint64_t after = PortClockMicroseconds();
    // sleep_for waits at least the 20 ms asked for, which is 20000 microseconds. A counter in
    // nanoseconds would show at least 20000000 and break the upper limit below.
    EXPECT_GE(after - before, 20000u);
    EXPECT_LT(after - before, 10000000u);  // microseconds, not nanoseconds
    EXPECT_EQ(static_cast<std::uint32_t>(before / 1000u) <= clock, true);
    EXPECT_LE(clock, static_cast<std::uint32_t>(after / 1000u));
}

// Loading starts the song from the working directory; the shutdown stops it and closes
// the device, the window and the loop.
TEST_F(SdlBackendTest, MusicPlaysFromLoadingToShutdown)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "norvex_sdl_music";
    std::filesystem::create_directories(dir);
    WriteTinyModule((dir / "funkyshit.xm").string());
    const std::filesystem::path previous = std::filesystem::current_path();
    // The song is looked up relative to the working directory, so this must happen before the
    // frame that loads it.
    std::filesystem::current_path(dir);

    RunFrame();
    // Restored before the ASSERT below, which could leave the test early with the whole process
    // still in the temporary folder.
    std::filesystem::current_path(previous);
    EXPECT_EQ(Flow.AppPhase, AppPhase::Running);
    ASSERT_NE(Flow.MusicSong, nullptr);
    // Polls every 10 ms for up to 1000 rounds, about 10 seconds, and stops as soon as enough
    // frames are rendered, so a slow machine gets time without delaying a fast one.
    for (int i = 0; i < 1000 && XmpMusic::RenderedFrames() < 4410; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(XmpMusic::RenderedFrames(), 4410u);

    Flow.AppPhase = AppPhase::ShuttingDown;
    RunFrame();
    EXPECT_EQ(Flow.MusicSong, nullptr);
    EXPECT_FALSE(XmpMusic::DeviceOpen());
    EXPECT_EQ(GameWindow.window, nullptr);
    EXPECT_FALSE(Shell.LoopRunning);
    std::filesystem::remove_all(dir);
}

TEST_F(SdlBackendTest, MusicOffOpensNoSoundDeviceAtAll)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "norvex_sdl_nomusic";
    std::filesystem::create_directories(dir);
    // The song does exist here, so the silence checked below comes from the setting and not from a
    // missing file.
    WriteTinyModule((dir / "funkyshit.xm").string());
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // Has to be set before the first RunFrame, since that is the call that would start the song.
    MusicChoice.enabled = false;

    RunFrame();
    std::filesystem::current_path(previous);
    EXPECT_EQ(Flow.AppPhase, AppPhase::Running);
    EXPECT_EQ(Flow.MusicSong, nullptr);
    EXPECT_FALSE(XmpMusic::DeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem was started";
    std::filesystem::remove_all(dir);
}

TEST_F(SdlBackendTest, MissingSongLeavesTheGameSilentButRunning)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "norvex_sdl_nosong";
    std::filesystem::create_directories(dir);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // Only the loading frame is captured, so the text checked below was written while the song was
    // being looked for.
    testing::internal::CaptureStderr();
    RunFrame();
    const std::string said = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(previous);

    EXPECT_EQ(Flow.AppPhase, AppPhase::Running);
    EXPECT_EQ(Flow.MusicSong, nullptr);
    EXPECT_NE(said.find("funkyshit.xm"), std::string::npos) << said;
    RunFrame();  // frames go on
    // The shutdown has to work with no song ever started, and still end the loop.
    Flow.AppPhase = AppPhase::ShuttingDown;
    RunFrame();
    EXPECT_FALSE(Shell.LoopRunning);
    std::filesystem::remove_all(dir);
}

}  // namespace
