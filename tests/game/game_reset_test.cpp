// game_reset_test.cpp: ResetAllState really puts every module record back to its state
// at program start, after a game has been played through the screens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_reset.h"
#include "game/loading_prefetch.h"
#include "game/play_scene.h"
#include "model/camera_pose.h"
#include "screen_fixture.h"

namespace {

// Play reached through key presses dirties the records that frames themselves change, and direct
// assignments cover those that loading or the platform would fill. Both tests end with the state
// left by played frames or by a reset.
class GameResetTest : public ScreenTest {
protected:
    // Dirties every record: a game started from the menu, steered, ended with Escape, a
    // letter typed on the highscore screen; then whatever loading would have filled.
    static void DirtyEveryRecord()
    {
        FrameWith({KeyDown});  // menu: selection and Down latch
        FrameWith({KeyUp});
        FrameWith({KeyEnter});  // start game
        // PlayScene and CameraPose are never assigned directly in this helper, so their rows count
        // as dirty only through the frames run here.
        for (int i = 0; i < 60; ++i)
            FrameWith({KeyLeft});
        FrameWith({KeyEscape});  // to the highscore screen, latch set
        FrameWith({'Q'});
        // One moved apple is enough, because the rules row requires all of them to be at zero.
        Play.Apples[4].position = Vector3(1.0f, 2.0f, 3.0f);

        // Empty models stand in for loaded ones: the row only asks whether the slots hold a
        // pointer.
        Models.ArenaModel = std::make_unique<Model>();
        Models.AppleModels[2] = std::make_unique<Model>();
        RegisterTextureName("floor.jpg");
        TextureTable.count = 3;
        Printer.fontTexture = 2;
        Printer.SetColour(1.0f, 0.5f, 0.25f, 1.0f);
        // The index must match the one the background quads row reads; a change to another quad's
        // texture would go unnoticed there.
        BackgroundQuads[3].texture = 7;
        PrefetchOptions.threadAllowed = false;
        // Shell is altered after the last FrameWith, so no frame of this helper runs with the loop
        // stopped or a quit requested.
        Shell.KeyTable[KeyLeft] = 1;
        Shell.LoopRunning = false;
        Shell.HasFocus = false;
        Shell.QuitRequested = true;
        Shell.ExitCode = 1;
    }
};

// Exact comparison, with no tolerance: -0.0f passes as zero, a NaN does not.
bool IsZero(const Vector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

TEST_F(GameResetTest, EveryRecordIsBackAtItsStart)
{
    struct Row {
        const char* record;
        // Captures nothing and reads the globals when called, so the same predicate answers before
        // and after the reset.
        std::function<bool()> atStart;
    };
    // Each predicate joins its conditions with &&. Before the reset one changed field makes a row
    // false; afterwards every listed field must hold. A new field needs its start value added here
    // to be covered.
    const std::vector<Row> rows = {
        {"Shell", [] { return Shell.KeyTable == ShellState{}.KeyTable && Shell.LoopRunning &&
                              Shell.FramePeriodMs == kPlayFramePeriodMs && Shell.HasFocus &&
                              !Shell.QuitRequested && Shell.ExitCode == 0; }},
        {"Flow", [] { return Flow.AppPhase == AppPhase::Loading && Flow.Screen == Screen::MainMenu &&
                             Flow.FrameStep == 0.0f && Flow.LastFrameTime == 0 && !Flow.EscapeLatch; }},
        {"model slots", [] {
             bool empty = !Models.ArenaModel && !Models.HeadModel;
             for (const auto& m : Models.AppleModels)
                 empty = empty && !m;
             return empty;
         }},
        {"rules", [] {
             bool apples = true;
             for (const Apple& apple : Play.Apples)
                 apples = apples && IsZero(apple.position);
             return IsZero(Play.HeadPosition) && Play.Heading == 180.0f && Play.Score == 0 &&
                    Play.SnakeLength == 10 && Play.GrowthCounter == 0.0f && Play.TurnPose == RightPose &&
                    Play.TurnBlend == 0.0f && Play.TrailIndex == 0 && Play.TrailPoints.empty() &&
                    Play.RandomState == 1u && apples;
         }},
        {"play scene", [] {
             return PlayScene.BobPhase == 0.0f && PlayScene.LightPosition.z == 200.0f &&
                    PlayScene.HeadAnimT == 0.0f && PlayScene.AppleSpin[0] == 0.0f && PlayScene.ScorePulse == 0.7f &&
                    PlayScene.SegmentPlacements.empty() && !PlayScene.ApplesPlaced;
         }},
        {"camera", [] { return CameraPose.z == 0.0f && CameraPose.pitch == 0.0f && CameraPose.yaw == 0.0f; }},
        {"menu", [] { return Menu.MenuSelection == 0.0f && Menu.MenuPulse == 0.7f && !Menu.DownLatch && !Menu.UpLatch; }},
        {"highscore screen", [] {
             return !Highscore.TableShown && Highscore.PlayerNameLength == 0 && Highscore.PlayerName[0] == '\0' &&
                    !Highscore.LetterLatch && Highscore.HighscorePulse == 0.7f;
         }},
        {"text printer", [] { return Printer.fontTexture == 0 && Printer.colour[0] == 0.0f; }},
        {"background quads", [] { return BackgroundQuads[3].texture == 0 && BackgroundQuads[0].plain; }},
        {"textures", [] { return TextureTable.count == 0 && TextureNameRegistry.count == 0; }},
        {"prefetch options", [] { return PrefetchOptions.threadAllowed; }},
    };

    DirtyEveryRecord();
    // ASSERT stops at the first record still at its start, before the reset runs; the EXPECT loop
    // below continues, so it names each record that kept state.
    for (const Row& row : rows)
        ASSERT_FALSE(row.atStart()) << row.record << " was not dirtied: the check would prove nothing";
    ResetAllState();
    for (const Row& row : rows)
        EXPECT_TRUE(row.atStart()) << row.record << " kept state from the previous run";
}

// What the reset is for: the same keys after it play the same game as the first time.
TEST_F(GameResetTest, ASecondRunAfterTheResetRepeatsTheFirst)
{
    // The reset returns AppPhase to Loading, so every run has to set Running again itself.
    const auto run = [] {
        Flow.AppPhase = AppPhase::Running;
        for (int i = 0; i < 3; ++i)
            PlaceApple(i);
        // The second run can begin from the menu because the reset restores Flow.Screen; the first
        // run left it through Escape.
        FrameWith({KeyEnter});
        std::string trace;
        for (int i = 0; i < 80; ++i) {
            // Ten frames left, then ten right: frames 0-9 steer left, 10-19 right, 20 starts over,
            // giving four rounds in 80 frames.
            FrameWith({i % 20 < 10 ? KeyLeft : KeyRight});
            // Recording every frame catches runs that part and later meet again. std::to_string
            // prints floats with six decimals, so smaller differences do not show.
            trace += std::to_string(Play.HeadPosition.x) + "," + std::to_string(Play.HeadPosition.z) + "," +
                     std::to_string(Play.Score) + "," + std::to_string(CameraPose.x) + "," +
                     std::to_string(PlayScene.LightPosition.z) + "," +
                     std::to_string(Play.Apples[0].position.x) + ";";
        }
        FrameWith({KeyEscape});
        return trace;
    };
    const std::string first = run();
    ResetAllState();
    EXPECT_EQ(run(), first);
}

}  // namespace
