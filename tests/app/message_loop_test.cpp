// message_loop_test.cpp: the loop around RunFrame: events first, quitting, shutting down,
// and the pace of frame starts.
#include "app/headless/headless.h"
#include "app/platform.h"
#include "app/sdl_common/shell_events.h"
#include "game/flow.h"
#include "model/model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SDL_Event Key(Uint32 type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    return event;
}

void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class MessageLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        HeadlessReset();
        ResetShellEvents();
        ResetFlowState();
    }
    void TearDown() override
    {
        DestroyGameWindow();
        ResetFlowState();
        HeadlessReset();
    }

    // A loop around the real RunFrame on the headless platform, without pacing.
    MessageLoop GameLoop(std::function<void(int)> afterPresent)
    {
        MessageLoop loop;
        loop.frame = [this] {
            ++frames;
            RunFrame();
        };
        loop.present = [this, afterPresent] {
            HeadlessSwap();
            afterPresent(frames);
        };
        loop.clockUs = MonotonicMicroseconds;
        Shell.FramePeriodMs = 0;
        return loop;
    }

    int frames = 0;
};

// A tap (press and release) that falls between two frames still reaches the next frame.
TEST_F(MessageLoopTest, EveryPendingEventIsHandledBeforeTheNextFrame)
{
    Push(Key(SDL_KEYDOWN, SDLK_a));
    Push(Key(SDL_KEYUP, SDLK_a));
    Push(Key(SDL_KEYDOWN, SDLK_b));
    std::vector<int> seen;
    MessageLoop loop;
    loop.frame = [&seen] {
        seen = {IsKeyDown('A'), IsKeyDown('B'), SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP)};
        StopMainLoop();
    };
    loop.present = [] {};
    loop.clockUs = MonotonicMicroseconds;
    EXPECT_EQ(RunMessageLoop(loop), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(IsKeyDown('A'), 0);  // let go once the frame has seen it
    EXPECT_EQ(IsKeyDown('B'), 1);
}

TEST_F(MessageLoopTest, QuitEndsTheLoopWithoutTheShutdown)
{
    // Right after loading, and later on a running screen.
    for (int quitAfter : {1, 4}) {
        SetUp();
        frames = 0;
        int presents = 0;
        RunMessageLoop(GameLoop([&presents, quitAfter](int frame) {
            ++presents;
            if (frame == quitAfter) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }));
        EXPECT_EQ(frames, quitAfter);
        EXPECT_EQ(presents, quitAfter);
        EXPECT_EQ(Flow.AppPhase, AppPhase::Running);
        EXPECT_TRUE(HeadlessWindowOpen());
        EXPECT_NE(Models.ArenaModel, nullptr);
        TearDown();
    }
}

TEST_F(MessageLoopTest, ShutdownRunsOnceThenOneLastSwapEndsTheLoop)
{
    int presents = 0;
    RunMessageLoop(GameLoop([&presents](int frame) {
        ++presents;
        if (frame == 2)
            Flow.AppPhase = AppPhase::ShuttingDown;  // what the menu's "quit" does
        EXPECT_LE(frame, 3) << "a frame ran after the shutdown";
    }));
    EXPECT_EQ(frames, 3);  // loading, one running frame, the shutdown
    EXPECT_EQ(presents, 3);
    EXPECT_EQ(HeadlessSwapCount(), 3);
    EXPECT_FALSE(Shell.LoopRunning);
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_EQ(Models.ArenaModel, nullptr);
    EXPECT_NE(Models.HeadModel, nullptr);  // only the arena is released
    EXPECT_EQ(Flow.AppPhase, AppPhase::ShuttingDown);
}

TEST_F(MessageLoopTest, FramesStartAPeriodApartAndDoNotBurstAfterAStall)
{
    // A scripted clock that moves 13 ms per reading and stalls once for 500 ms: frame
    // starts must stay at least one period apart, with no burst to make up the stall.
    std::uint64_t nowUs = 0;
    int reads = 0;
    std::vector<std::uint64_t> starts;
    MessageLoop loop;
    loop.clockUs = [&] {
        nowUs += ++reads == 20 ? 500000 : 13000;
        return nowUs;
    };
    loop.frame = [&] {
        starts.push_back(nowUs);
        if (starts.size() == 12)
            StopMainLoop();
    };
    loop.present = [] {};
    RunMessageLoop(loop);
    ASSERT_EQ(starts.size(), 12u);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], kPlayFramePeriodMs * 1000u) << "frame " << i;
}

TEST_F(MessageLoopTest, APeriodSetByAFrameSpacesTheFramesAfterIt)
{
    // The clock moves 10 ms per reading; the third frame asks for 50 ms, the sixth for
    // 30 ms again.
    std::uint64_t nowUs = 0;
    std::vector<std::uint64_t> starts;
    MessageLoop loop;
    loop.clockUs = [&] { return nowUs += 10000; };
    loop.frame = [&] {
        starts.push_back(nowUs);
        if (starts.size() == 3)
            SetFramePeriod(50);
        if (starts.size() == 6)
            SetFramePeriod(kPlayFramePeriodMs);
        if (starts.size() == 9)
            StopMainLoop();
    };
    loop.present = [] {};
    RunMessageLoop(loop);
    ASSERT_EQ(starts.size(), 9u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const std::uint64_t expected = i >= 3 && i < 6 ? 50000 : 30000;
        EXPECT_EQ(starts[i] - starts[i - 1], expected) << "frame " << i;
    }
}

}  // namespace
