// message_loop_test.cpp: the shell core's loop around the real RunFrame: quitting and
// shutting down.
#include "app/headless/headless.h"
#include "app/platform.h"
#include "app/shell_core.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "model/model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class MessageLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        HeadlessReset();
        ResetAllState();
    }
    void TearDown() override
    {
        DestroyGameWindow();
        ResetAllState();
        HeadlessReset();
    }

    // The game's loop on the headless platform; `afterSwap(frame)` runs after each swap.
    int RunGame(std::function<void(int)> afterSwap)
    {
        ShellLoopHooks hooks = HeadlessLoopHooks();
        hooks.frame = [this] {
            ++frames;
            RunFrame();
        };
        hooks.swapBuffers = [this, afterSwap] {
            HeadlessSwap();
            afterSwap(frames);
        };
        return RunShellLoop(hooks);
    }

    int frames = 0;
};

TEST_F(MessageLoopTest, QuitEndsTheLoopWithoutTheShutdown)
{
    // Right after loading, and later on a running screen.
    for (int quitAfter : {1, 4}) {
        SetUp();
        frames = 0;
        int presents = 0;
        const int status = RunGame([&presents, quitAfter](int frame) {
            ++presents;
            if (frame == quitAfter) {
                ShellEvent quit;
                quit.kind = ShellEventKind::Quit;
                HeadlessQueueEvent(quit);
            }
        });
        EXPECT_EQ(status, 0);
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
    const int status = RunGame([&presents](int frame) {
        ++presents;
        if (frame == 2)
            Flow.AppPhase = AppPhase::ShuttingDown;  // what the menu's "quit" does
        EXPECT_LE(frame, 3) << "a frame ran after the shutdown";
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 3);  // loading, one running frame, the shutdown
    EXPECT_EQ(presents, 3);
    EXPECT_EQ(HeadlessSwapCount(), 3);
    EXPECT_FALSE(Shell.LoopRunning);
    EXPECT_FALSE(HeadlessWindowOpen());
    EXPECT_EQ(Models.ArenaModel, nullptr);
    EXPECT_NE(Models.HeadModel, nullptr);  // only the arena is released
    EXPECT_EQ(Flow.AppPhase, AppPhase::ShuttingDown);
}

TEST_F(MessageLoopTest, AWindowThatCannotOpenEndsTheGameWithANote)
{
    HeadlessRefuseWindows(true);
    const int status = RunGame([](int frame) { EXPECT_EQ(frame, 1) << "a frame ran without a window"; });
    EXPECT_EQ(status, kWindowFailureExitCode);
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(HeadlessWindowOpen());
    // Loading stopped at the window: nothing was loaded for a context that is not there.
    EXPECT_EQ(Flow.AppPhase, AppPhase::Loading);
    EXPECT_EQ(Models.ArenaModel, nullptr);
    ASSERT_EQ(HeadlessNotes().size(), 1u);
    EXPECT_NE(HeadlessNotes()[0].find("cannot open its window"), std::string::npos) << HeadlessNotes()[0];
}

}  // namespace
