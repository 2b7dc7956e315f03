// main_menu_test.cpp: the main menu's keys, latches, pulse and picture, run through the
// frame driver on the headless platform.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <vector>

#include "../overlay/gl_helpers.h"
#include "../overlay/gl_window.h"
#include "screen_fixture.h"

namespace {

class MainMenuTest : public ScreenTest {};

// Each step holds some keys for one frame; the selection is checked after it.
struct Step {
    std::vector<int> keys;
    float selection;
};

void RunSteps(const std::vector<Step>& steps)
{
    int frame = 0;
    for (const Step& step : steps) {
        Shell.KeyTable = {};
        for (int key : step.keys)
            HeadlessSetKey(key, true);
        HeadlessAdvanceClock(30);
        RunFrame();
        EXPECT_EQ(Menu.MenuSelection, step.selection) << "after frame " << frame;
        ++frame;
    }
}

TEST_F(MainMenuTest, UpAndDownMoveOncePerPressAndStopAtTheEnds)
{
    struct Case {
        const char* what;
        float start;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"holding Down moves one item", 0.0f,
         {{{KeyDown}, 1}, {{KeyDown}, 1}, {{KeyDown}, 1}, {{KeyDown}, 1}, {{}, 1}, {{KeyDown}, 2}}},
        {"Down on quit stays, Up on start game stays", 2.0f,
         {{{KeyDown}, 2}, {{}, 2}, {{KeyUp}, 1}, {{}, 1}, {{KeyUp}, 0}, {{}, 0}, {{KeyUp}, 0}}},
        {"a latch set at the end still needs a release", 0.0f,
         {{{KeyUp}, 0}, {{KeyUp, KeyDown}, 1}, {{KeyUp}, 1}, {{}, 1}, {{KeyUp}, 0}}},
        {"Up and Down together from start game", 0.0f, {{{KeyUp, KeyDown}, 0}}},
        {"Up and Down together from highscore", 1.0f, {{{KeyUp, KeyDown}, 1}}},
        {"Up and Down together from quit", 2.0f, {{{KeyUp, KeyDown}, 1}}},
        {"Escape does nothing", 1.0f, {{{KeyEscape}, 1}, {{}, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu = MenuState{};
        Menu.MenuSelection = c.start;
        RunSteps(c.steps);
        EXPECT_EQ(Flow.Screen, Screen::MainMenu);
        EXPECT_EQ(Flow.AppPhase, AppPhase::Running);
    }
}

TEST_F(MainMenuTest, EnterCarriesOutTheSelectedItem)
{
    Menu.MenuSelection = 1.0f;
    FrameWith({KeyEnter});
    EXPECT_EQ(Flow.Screen, Screen::Highscores);
    EXPECT_EQ(Flow.AppPhase, AppPhase::Running);

    Flow.Screen = Screen::MainMenu;
    Menu.MenuSelection = 0.0f;
    Play.Score = 4321;
    FrameWith({KeyEnter});
    EXPECT_EQ(Flow.Screen, Screen::Playing);
    EXPECT_EQ(Play.Score, 0);

    // Quit: the next call shuts down, ends the loop and draws nothing.
    Flow.Screen = Screen::MainMenu;
    Menu.MenuSelection = 2.0f;
    FrameWith({KeyEnter});
    EXPECT_EQ(Flow.AppPhase, AppPhase::ShuttingDown);
    EXPECT_TRUE(Shell.LoopRunning);
    FrameWith({KeyEnter});
    EXPECT_FALSE(Shell.LoopRunning);
    EXPECT_FALSE(HeadlessWindowOpen());
}

// The menu idles at 20 frames a second; every other screen runs at the pace of play.
// Whatever path changes the screen sets the new pace at once, so that the very next frame
// already comes at it (the pace is cleared before each frame, so a path that changed the
// screen on its own shows).
TEST_F(MainMenuTest, EveryScreenChangeSetsTheNewScreensPace)
{
    struct Case {
        const char* what;
        Screen from;
        float selection;
        std::vector<int> keys;
        Screen to;
        std::uint32_t period;
    };
    const std::vector<Case> cases = {
        {"starting a game", Screen::MainMenu, 0.0f, {KeyEnter}, Screen::Playing, kPlayFramePeriodMs},
        {"opening the highscores", Screen::MainMenu, 1.0f, {KeyEnter}, Screen::Highscores, kPlayFramePeriodMs},
        {"Escape on the highscores", Screen::Highscores, 0.0f, {KeyEscape}, Screen::MainMenu, 50},
        {"Escape in a game", Screen::Playing, 0.0f, {KeyEscape}, Screen::Highscores, kPlayFramePeriodMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeScreen(c.from);
        Menu = MenuState{};
        Menu.MenuSelection = c.selection;
        Flow.EscapeLatch = false;
        Shell.FramePeriodMs = 0;
        Shell.KeyTable = {};
        for (int key : c.keys)
            HeadlessSetKey(key, true);
        Frame();
        EXPECT_EQ(Flow.Screen, c.to);
        EXPECT_EQ(Shell.FramePeriodMs, c.period);
        // Frames that change nothing keep the pace.
        Shell.FramePeriodMs = 0;
        FrameWith({});
        EXPECT_EQ(Shell.FramePeriodMs, 0u);
    }
}

// Enter has no latch: held over many frames it acts in each of them.
TEST_F(MainMenuTest, HeldEnterActsInEveryFrame)
{
    Menu.MenuSelection = 1.0f;
    FrameWith({KeyEnter});
    ASSERT_EQ(Flow.Screen, Screen::Highscores);
    for (int i = 0; i < 3; ++i) {
        Flow.Screen = Screen::MainMenu;
        FrameWith({KeyEnter});
        EXPECT_EQ(Flow.Screen, Screen::Highscores) << i;
    }
}

TEST_F(MainMenuTest, PulseBreathesBetweenHalfAndFourFifthsAndStandsStillWithoutTime)
{
    Frame(0);
    EXPECT_EQ(Menu.MenuPulse, 0.7f);
    Frame(30);
    EXPECT_NEAR(Menu.MenuPulse, 0.72f, 1e-5);

    float low = 1.0f, high = 0.0f;
    int turns = 0;
    bool falling = Menu.MenuPulseFalling;
    for (int i = 0; i < 80; ++i) {
        Frame(30);
        low = std::min(low, Menu.MenuPulse);
        high = std::max(high, Menu.MenuPulse);
        if (Menu.MenuPulseFalling != falling) {
            ++turns;
            falling = Menu.MenuPulseFalling;
        }
    }
    // It turns only after the step that passed a bound, so it overshoots by under one step.
    EXPECT_GT(high, 0.8f);
    EXPECT_LE(high, 0.82f + 1e-5f);
    EXPECT_LT(low, 0.5f);
    EXPECT_GE(low, 0.48f - 1e-5f);
    EXPECT_GE(turns, 4);

    const float before = Menu.MenuPulse;
    for (int i = 0; i < 5; ++i)
        Frame(0);
    EXPECT_EQ(Menu.MenuPulse, before);
}

// The picture: the four backgrounds as half-bright quarters, the selected item yellow and
// spread by the pulse, the others white at -0.35.
class MainMenuPictureTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        MakeSolidTexture(1, 255, 255, 255);  // the font: solid glyphs
        Printer.fontTexture = 1;
        for (int i = 0; i < 4; ++i)
            BackgroundQuads[static_cast<std::size_t>(i)].texture = 2 + i;
    }
};

TEST_F(MainMenuPictureTest, BackgroundIsFourHalfBrightQuarters)
{
    MakeSolidTexture(2, 200, 0, 0);    // vii1: upper left
    MakeSolidTexture(3, 0, 200, 0);    // vii2: upper right
    MakeSolidTexture(4, 0, 0, 200);    // vii3: lower left
    MakeSolidTexture(5, 200, 200, 0);  // vii4: lower right
    Frame();
    const Pixels p = ReadPixels();
    struct Probe {
        int x, y;
        int r, g, b;
    };
    for (const Probe& q : {Probe{5, 475, 100, 0, 0}, Probe{635, 475, 0, 100, 0}, Probe{5, 5, 0, 0, 100},
                           Probe{635, 5, 100, 100, 0}, Probe{600, 200, 100, 100, 0}}) {
        const auto c = p.at(q.x, q.y);
        EXPECT_NEAR(c[0], q.r, 1.5) << q.x << "," << q.y;
        EXPECT_NEAR(c[1], q.g, 1.5) << q.x << "," << q.y;
        EXPECT_NEAR(c[2], q.b, 1.5) << q.x << "," << q.y;
    }
    // No gap anywhere: every pixel is covered by some quarter.
    int uncovered = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            uncovered += p.at(x, y)[0] == 0 && p.at(x, y)[1] == 0 && p.at(x, y)[2] == 0;
    EXPECT_EQ(uncovered, 0);
}

TEST_F(MainMenuPictureTest, SelectedItemIsYellowAndBreathesOthersAreWhite)
{
    for (int i = 0; i < 4; ++i)
        MakeSolidTexture(2 + i, 0, 0, 0);
    const float itemY[3] = {0.3f, 0.15f, 0.0f};
    const float selectedX[3] = {-0.2f, -0.2f, -0.24f};
    const float shift[3] = {0.25f, 0.25f, 0.16666667f};
    for (int selected = 0; selected < 3; ++selected) {
        SCOPED_TRACE(selected);
        Menu.MenuSelection = static_cast<float>(selected);
        Frame();
        const Pixels p = ReadPixels();
        for (int item = 0; item < 3; ++item) {
            // A window row through the middle of the item's glyphs.
            const int row = static_cast<int>(PlaneToWindow(0.0f, itemY[item] + 0.04f).y);
            int leftmost = -1, yellow = 0, white = 0;
            for (int x = 0; x < 640; ++x) {
                const auto c = p.at(x, row);
                if (c[0] < 128)
                    continue;
                if (leftmost < 0)
                    leftmost = x;
                (c[2] < 10 ? yellow : white) += 1;
            }
            const bool isSelected = item == selected;
            const float x = isSelected ? selectedX[item] - shift[item] * Menu.MenuPulse : -0.35f;
            EXPECT_NEAR(leftmost, PlaneToWindow(x, 0.0f).x, 1.5) << "item " << item;
            EXPECT_GT(isSelected ? yellow : white, 50) << "item " << item;
            EXPECT_EQ(isSelected ? white : yellow, 0) << "item " << item;
        }
    }
}

}  // namespace
