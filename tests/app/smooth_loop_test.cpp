// smooth_loop_test.cpp: the smooth loop around the real frame driver on a scripted clock:
// steps on their timetable with pictures between them, menus drawn once per step, and a
// pause while the window is away that costs the game no time.
#include "app/headless/headless.h"
#include "app/platform.h"
#include "app/shell_core.h"
#include "app/smooth_loop.h"
#include "app/smooth_pacing.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/play_scene.h"
#include "game/snake_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct StepRecord {
    std::uint64_t atUs;
    Screen screen;
    float frameStep;
};

// The game's frames and the loop's pictures on a clock that moves only when the loop
// waits (or a picture takes its time), with the window away over [awayFromUs, awayToUs).
class SmoothLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        ResetAllState();
        CreateGameWindow("norvex", HeadlessWidth, HeadlessHeight);
        Flow.AppPhase = AppPhase::Running;
        Flow.Screen = Screen::MainMenu;
        SetSmoothPlay(true);
    }
    void TearDown() override
    {
        SetSmoothPlay(false);
        ResetAllState();
        HeadlessReset();
    }

    void Advance(std::uint64_t us)
    {
        nowUs += us;
        HeadlessSetClock(static_cast<std::uint32_t>(nowUs / 1000));
    }

    SmoothLoopHooks Hooks()
    {
        SmoothLoopHooks hooks;
        hooks.pumpEvent = [] { return false; };
        hooks.quitRequested = [] { return false; };
        hooks.frame = [this] {
            // Enter on the menu's "start game" after a while.
            HeadlessSetKey(KeyEnter, Flow.Screen == Screen::MainMenu && nowUs >= startUs);
            RunFrame();
            steps.push_back({nowUs, Flow.Screen, Flow.FrameStep});
            if (nowUs >= endUs)
                StopMainLoop();
        };
        hooks.afterStep = ReleaseKeysSeenByFrame;
        hooks.drawBetween = [this](float alpha) {
            fractions.push_back(alpha);
            return DrawBetweenSteps(alpha);
        };
        hooks.playing = [] { return PlayStepLast(); };
        hooks.restartFrameClock = [] { RestartFrameClock(); };
        hooks.windowAway = [this] { return nowUs >= awayFromUs && nowUs < awayToUs; };
        hooks.swapBuffers = [this] {
            ++swaps;
            Advance(pictureCostUs);
        };
        hooks.clockMicroseconds = [this] { return nowUs; };
        hooks.waitMicroseconds = [this](std::uint64_t us) {
            waited += us;
            Advance(us);
        };
        hooks.pictureGapUs = [] { return 1000000 / kMaxPicturesPerSecond; };
        return hooks;
    }

    // A driver that finishes a picture on its own: the loop is busy 4 ms drawing it, and
    // the driver 16 ms more after it is handed over (or after the swap, when it cannot
    // be). `order` gets 'd'rawn, 's'ubmitted, 't'ep and 'w' swapped.
    SmoothLoopHooks DriverHooks(bool handed, std::vector<char>& order)
    {
        SmoothLoopHooks hooks = Hooks();
        const auto frame = hooks.frame;
        hooks.frame = [this, frame, &order] {
            order.push_back('t');
            frame();
        };
        const auto draw = hooks.drawBetween;
        hooks.drawBetween = [draw, &order](float alpha) {
            order.push_back('d');
            return draw(alpha);
        };
        hooks.submitPicture = [this, handed, &order] {
            order.push_back('s');
            Advance(4000);
            readyAtUs = nowUs + 16000;
            return handed;
        };
        hooks.swapBuffers = [this, handed, &order] {
            order.push_back('w');
            if (!handed)
                readyAtUs = nowUs + 16000;
            if (readyAtUs > nowUs)
                Advance(readyAtUs - nowUs);
        };
        return hooks;
    }

    // Every play step after the first on the timetable it starts, at most `lateUs` late
    // and the lateness not adding up, each with a FrameStep of one period; returns how
    // many there were.
    int ExpectPlayStepsOnTime(std::uint64_t lateUs = 0) const
    {
        const StepRecord* first = nullptr;
        int playSteps = 0;
        for (const StepRecord& s : steps) {
            if (s.screen != Screen::Playing)
                continue;
            if (!first) {
                first = &s;
                continue;
            }
            ++playSteps;
            const std::uint64_t due = first->atUs + 30000u * static_cast<std::uint64_t>(playSteps);
            EXPECT_GE(s.atUs, due) << "play step " << playSteps;
            EXPECT_LE(s.atUs, due + lateUs) << "play step " << playSteps;
            EXPECT_NEAR(s.frameStep, 1.0f, 0.04f) << "play step " << playSteps;
        }
        return playSteps;
    }

    std::uint64_t nowUs = 0;
    std::uint64_t readyAtUs = 0;
    std::uint64_t startUs = 100000;
    std::uint64_t endUs = 2000000;
    std::uint64_t awayFromUs = ~std::uint64_t{0};
    std::uint64_t awayToUs = ~std::uint64_t{0};
    std::uint64_t pictureCostUs = 1000;
    std::uint64_t waited = 0;
    int swaps = 0;
    std::vector<StepRecord> steps;
    std::vector<float> fractions;
};

TEST_F(SmoothLoopTest, PlayStepsKeepTheirPaceWithPicturesBetween)
{
    ASSERT_EQ(RunSmoothLoop(Hooks()), 0);
    // Each step comes when the picture in hand is done, never later than that.
    const int playSteps = ExpectPlayStepsOnTime(pictureCostUs + 100);
    EXPECT_GT(playSteps, 55);
    // About four pictures per step at 120 a second, spread over the step.
    EXPECT_GT(fractions.size(), static_cast<std::size_t>(playSteps) * 3);
    EXPECT_LE(fractions.size(), static_cast<std::size_t>(playSteps + 2) * 4);
    bool early = false, late = false;
    for (float f : fractions) {
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        early = early || f < 0.3f;
        late = late || f > 0.6f;
    }
    EXPECT_TRUE(early && late);
}

TEST_F(SmoothLoopTest, StepsComeBeforePicturesWhateverAPictureCosts)
{
    // A picture that would run past the next step waits for it instead: the steps stay on
    // time however dear the pictures get, down to one picture per step.
    for (const std::uint64_t cost : {std::uint64_t{1000}, std::uint64_t{12000}, std::uint64_t{20000}}) {
        SCOPED_TRACE("a picture costs " + std::to_string(cost) + " us");
        SetUp();
        nowUs = 0;
        steps.clear();
        fractions.clear();
        pictureCostUs = cost;
        endUs = 1500000;
        ASSERT_EQ(RunSmoothLoop(Hooks()), 0);
        const int playSteps = ExpectPlayStepsOnTime();
        EXPECT_GT(playSteps, 35);
        EXPECT_GE(fractions.size() + 1, static_cast<std::size_t>(playSteps));  // the last step ends the loop
        TearDown();
    }
}

TEST_F(SmoothLoopTest, StepsDueWhileTheDriverDrawsRunBeforeTheSwap)
{
    // A picture keeps the loop busy for 4 ms and the driver for 16 ms more, 20 ms in all.
    // Submitted early, the driver works on while a step that falls due runs on time, and
    // the pictures follow each other at the driver's pace. Where the picture cannot be
    // handed over (drawn straight into the window), no step may draw before the swap.
    // Either way an event (a key) that arrives any time before a step reaches that step.
    struct Case {
        bool handed;
        double leastPicturesPerStep, mostPicturesPerStep;
    };
    for (const Case c : {Case{true, 1.4, 1.6}, Case{false, 0.9, 1.05}}) {
        SCOPED_TRACE(c.handed ? "handed to the driver" : "not handed over");
        SetUp();
        nowUs = 0;
        steps.clear();
        fractions.clear();
        pictureCostUs = 0;
        endUs = 1500000;
        std::vector<char> order;
        std::vector<std::uint64_t> arrivals, deliveries;  // of events, one every 7 ms
        for (std::uint64_t at = 100000; at < endUs; at += 7000)
            arrivals.push_back(at);
        SmoothLoopHooks hooks = DriverHooks(c.handed, order);
        hooks.pumpEvent = [&] {
            if (deliveries.size() == arrivals.size() || arrivals[deliveries.size()] > nowUs)
                return false;
            deliveries.push_back(nowUs);
            return true;
        };
        ASSERT_EQ(RunSmoothLoop(hooks), 0);
        const int playSteps = ExpectPlayStepsOnTime();
        ASSERT_GT(playSteps, 35);
        const double perStep = static_cast<double>(fractions.size()) / playSteps;
        EXPECT_GE(perStep, c.leastPicturesPerStep);
        EXPECT_LE(perStep, c.mostPicturesPerStep);
        int stepsInside = 0;
        for (std::size_t i = 2; i < order.size(); ++i)
            stepsInside += order[i] == 't' && order[i - 1] == 's' && order[i - 2] == 'd';
        if (c.handed)
            EXPECT_GE(stepsInside, playSteps / 3);
        else
            EXPECT_EQ(stepsInside, 0);
        std::size_t step = 0;
        for (std::size_t i = 0; i < deliveries.size(); ++i) {
            while (step < steps.size() && steps[step].atUs < arrivals[i])
                ++step;
            if (step < steps.size()) {
                EXPECT_LE(deliveries[i], steps[step].atUs) << "the event of " << arrivals[i] << " us";
            }
        }
        TearDown();
    }
}

TEST_F(SmoothLoopTest, MenusDrawOncePerStepAndIdle)
{
    endUs = 90000;  // never leaves the menu
    SetFramePeriod(50);
    ASSERT_EQ(RunSmoothLoop(Hooks()), 0);
    EXPECT_TRUE(fractions.empty());
    EXPECT_EQ(swaps, static_cast<int>(steps.size()));
    EXPECT_GT(waited, 80000u);  // the time between steps is spent waiting
}

TEST_F(SmoothLoopTest, AwayWindowPausesPlayWithoutAStepJump)
{
    awayFromUs = 500000;
    awayToUs = 5500000;
    endUs = 6500000;
    ASSERT_EQ(RunSmoothLoop(Hooks()), 0);
    const StepRecord* before = nullptr;
    const StepRecord* after = nullptr;
    for (const StepRecord& s : steps) {
        EXPECT_FALSE(s.atUs >= awayFromUs + 30000 && s.atUs < awayToUs) << "a step while away at " << s.atUs;
        if (s.screen == Screen::Playing && s.atUs < awayFromUs)
            before = &s;
        if (!after && s.atUs >= awayToUs)
            after = &s;
        if (s.screen == Screen::Playing && s.atUs > 150000) {
            EXPECT_NEAR(s.frameStep, 1.0f, 0.05f) << "step at " << s.atUs;
        }
    }
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    // The first step back comes one period after the return, not at once.
    EXPECT_GE(after->atUs, awayToUs + 30000);
    EXPECT_LT(after->atUs, awayToUs + 40000);
}

TEST_F(SmoothLoopTest, AwayNoticedWhileAPictureIsDrawnTakesNoStep)
{
    // The window goes away (an event) while the driver draws a picture and a step is due
    // before its swap: that step waits for the return like every other.
    std::vector<char> order;
    SmoothLoopHooks hooks = DriverHooks(true, order);
    bool away = false, told = false;
    std::uint64_t toldAtUs = 0;
    hooks.pumpEvent = [&] {
        if (told || nowUs < 500000 || order.empty() || order.back() != 's')
            return false;
        told = away = true;
        toldAtUs = nowUs;
        return true;
    };
    hooks.windowAway = [&] {
        if (away && nowUs >= 700000)
            away = false;
        return away;
    };
    endUs = 900000;
    ASSERT_EQ(RunSmoothLoop(hooks), 0);
    ASSERT_TRUE(told);
    for (const StepRecord& s : steps)
        EXPECT_FALSE(s.atUs >= toldAtUs && s.atUs < 700000) << "a step while away at " << s.atUs;
    EXPECT_GT(steps.back().atUs, 700000u);
}

TEST_F(SmoothLoopTest, MenusRunOnWhileAway)
{
    awayFromUs = 0;
    awayToUs = 1000000;
    startUs = awayToUs;
    endUs = 300000;
    ASSERT_EQ(RunSmoothLoop(Hooks()), 0);
    EXPECT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.back().screen, Screen::MainMenu);
}

TEST_F(SmoothLoopTest, SmoothFramesOffShowsOnePicturePerStep)
{
    SetSmoothPlay(false);
    SmoothLoopHooks hooks = Hooks();
    KeepOnePicturePerStep(hooks);
    ASSERT_EQ(RunSmoothLoop(hooks), 0);
    int playSteps = 0;
    for (const StepRecord& s : steps)
        playSteps += s.screen == Screen::Playing;
    ASSERT_GT(playSteps, 30);
    // Every step, menu or play, is swapped in once, and nothing comes in between.
    EXPECT_EQ(swaps, static_cast<int>(steps.size()));
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].atUs - steps[i - 1].atUs, 30000u) << "step " << i;
}

TEST_F(SmoothLoopTest, AWindowThatCannotOpenEndsTheLoopWithItsExitCode)
{
    DestroyGameWindow();
    HeadlessRefuseWindows(true);
    Flow.AppPhase = AppPhase::Loading;
    SmoothLoopHooks hooks = Hooks();
    hooks.quitRequested = [] { return Shell.QuitRequested; };
    EXPECT_EQ(RunSmoothLoop(hooks), kWindowFailureExitCode);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(HeadlessNotes().size(), 1u);
}

}  // namespace
