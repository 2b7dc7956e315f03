// recording_session_test.cpp: a whole game run through the shell core's loop on the
// headless platform with events and an uneven clock, recorded; then replayed by
// `norvex-tool replay` and played back in the loop, both of which must repeat it exactly.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/frame_input.h"
#include "app/headless/headless.h"
#include "app/platform.h"
#include "app/recording_format.h"
#include "app/shell_core.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/highscore_file.h"
#include "game/highscore_screen.h"
#include "replay/replay_trace.h"
#include "screen_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Hold {
    int frames;
    std::set<int> keys;
};

// The menu starts a game; the snake turns (by an angle that depends on the frames'
// times) and runs on until it meets something; a name is typed and stored; Escape back
// to the menu and "quit".
const std::vector<Hold> kSession = {
    {10, {}},     {2, {KeyEnter}}, {20, {}}, {20, {KeyLeft}}, {280, {}},           {5, {'Z'}}, {3, {}},         {5, {'Q'}}, {3, {}},
    {10, {KeyEnter}}, {5, {}},     {5, {KeyEscape}},    {5, {}},    {3, {KeyDown}},  {3, {}},    {3, {KeyDown}},
    {3, {}},      {3, {KeyEnter}}, {10, {}},
};

// A table any game gets into.
std::string LowTable()
{
    return TableText({{"anna", 10}, {"bert", 9}, {"cecil", 8}, {"dora", 7}, {"emil", 6}, {"fred", 5},
                      {"gus", 4}, {"hilda", 3}, {"ivo", 2}, {"jan", 1}});
}

// A table no short game gets into: against it the session's name would never be asked.
std::string HighTable()
{
    return TableText({{"kim", 90000}, {"lou", 80000}, {"max", 70000}, {"ned", 60000}, {"ole", 50000},
                      {"pia", 40000}, {"quin", 30000}, {"rob", 20000}, {"sue", 10000}, {"tom", 9000}});
}

std::vector<RecordedScore> TableIn(const std::string& path)
{
    HighscoreTable table;
    ReadHighscoreTable(path, table);
    return RecordedTable(table);
}

ShellEvent KeyEvent(ShellEventKind kind, int key)
{
    ShellEvent event;
    event.kind = kind;
    event.virtualKey = key;
    return event;
}

class RecordingSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/norvex-session-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_TRUE(LinkStagedGameData(NORVEX_GAME_DIR, dir_)) << "the staged game data is missing";
        WriteFile((dir_ / "Data" / "unit.3ds").string(), LowTable());
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override
    {
        ResetFrameInput();
        HeadlessReset();
        fs::current_path(old_cwd_);
        std::error_code ignored;
        if (!HasFailure())
            fs::remove_all(dir_, ignored);
    }

    // Runs the game in the shell core's loop until it ends; returns the loop's status and
    // fills trace_ with the state after every frame, in the replay tool's format.
    // `between` runs after each frame (its number given): it queues the events for the
    // next one and may spend time on the clock.
    int RunLoop(const std::function<void(long long)>& between)
    {
        HeadlessReset();
        ResetAllState();
        SetSmoothPlay(false);
        trace_.clear();
        frames_ = 0;
        ShellLoopHooks hooks = HeadlessLoopHooks();
        hooks.frame = [&] {
            RunFrame();
            trace_ += ReplayStateJson(frames_) + "\n";
            if (between)
                between(frames_);
            ++frames_;
        };
        return RunShellLoop(hooks);
    }

    // Between frames: the events that make the key table hold the session's keys for the
    // next frame, and an uneven time spent drawing (whole and part milliseconds).
    static void PlayerBetween(long long frame)
    {
        long long next = frame + 1, first = 1;
        std::set<int> want;
        for (const Hold& hold : kSession) {
            if (next < first + hold.frames) {
                want = hold.keys;
                break;
            }
            first += hold.frames;
        }
        for (int key = 1; key < 256; ++key) {
            const bool down = Shell.KeyTable[static_cast<std::size_t>(key)] != 0;
            if (want.count(key) && !down)
                HeadlessQueueEvent(KeyEvent(ShellEventKind::KeyDown, key));
            else if (!want.count(key) && down)
                HeadlessQueueEvent(KeyEvent(ShellEventKind::KeyUp, key));
        }
        HeadlessQueueEvent(ShellEvent{});  // an event of no meaning to the game
        HeadlessAdvanceClockUs(static_cast<std::uint64_t>(frame * 7919 % 47000 + 350));
    }

    int RunTool(const std::string& recording, const std::string& trace)
    {
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" NORVEX_GAME_DIR
                                    "/norvex-tool' replay '" +
                                    recording + "' --trace '" + trace + "' > tool.out 2> tool.err";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Table() const { return ReadFile("Data/unit.3ds"); }

    fs::path dir_;
    fs::path old_cwd_;
    std::string trace_;
    long long frames_ = 0;
};

TEST_F(RecordingSession, ToolAndPlaybackRepeatTheRecordedGame)
{
    std::string error;
    ASSERT_TRUE(StartRecordingFrames("game.rec", error)) << error;
    ASSERT_EQ(RunLoop(PlayerBetween), 0);
    ASSERT_TRUE(FinishFrameInput(error)) << error;
    ResetFrameInput();
    const std::string live = trace_;
    const std::string liveTable = Table();
    WriteFile("live.txt", liveTable);
    ASSERT_NE(live.find("\"screen\":1"), std::string::npos) << "the game never reached the table";
    ASSERT_NE(liveTable.find("zq\n"), std::string::npos) << liveTable;
    ASSERT_NE(live.rfind("\"phase\":2"), std::string::npos) << "the game did not shut down";

    // The frames really measured different times: a fixed frame time would hide a
    // recording that lost them. The table the session started from came along.
    Recording recording;
    ASSERT_TRUE(ParseRecording(ReadFile("game.rec"), recording, error)) << error;
    WriteFile("low.txt", LowTable());
    EXPECT_EQ(recording.table, TableIn("low.txt"));
    std::set<std::uint32_t> times;
    long long recorded = 0;
    for (const RecordedRun& run : recording.runs) {
        times.insert(run.ms);
        recorded += run.frames;
    }
    EXPECT_GT(times.size(), 10u);
    EXPECT_EQ(recorded + 1, frames_) << "every frame but the loading one is recorded";

    // The tool, in a directory whose table the game would not get into: it starts from
    // the recording's table and leaves the one the session left.
    WriteFile("Data/unit.3ds", HighTable());
    ASSERT_EQ(RunTool("game.rec", "tool.jsonl"), 0) << ReadFile("tool.err");
    EXPECT_EQ(ReadFile("tool.jsonl"), live);
    EXPECT_EQ(TableIn("Data/unit.3ds"), TableIn("live.txt"));

    // Played back in the loop, with no events and its own pace, against that table too:
    // the same game again, from the recording's table, and the player's table untouched
    // though the game stored the name.
    WriteFile("Data/unit.3ds", HighTable());
    ASSERT_TRUE(StartPlayingFrames("game.rec", error)) << error;
    EXPECT_TRUE(PlayingRecording());
    EXPECT_EQ(RunLoop(nullptr), 0);
    EXPECT_EQ(trace_, live);
    EXPECT_EQ(Table(), HighTable());
    ASSERT_TRUE(Highscore.PlaybackTable.has_value());
    EXPECT_EQ(RecordedTable(*Highscore.PlaybackTable), TableIn("live.txt"));
}

TEST_F(RecordingSession, PlaybackEndsWhenFramesRunOutOrEscapeIsHeld)
{
    // A recording that stops in the menu, as when the window was closed.
    std::string error;
    ASSERT_TRUE(StartRecordingFrames("menu.rec", error)) << error;
    ASSERT_EQ(RunLoop([](long long frame) {
                  if (frame == 40)
                      HeadlessQueueEvent(ShellEvent{ShellEventKind::Quit});
              }),
              0);
    ASSERT_TRUE(FinishFrameInput(error)) << error;
    ResetFrameInput();
    const std::string recorded = trace_;
    const long long recordedFrames = frames_;

    const struct {
        const char* name;
        std::function<void(long long)> player;
        long long frames;  // the loading frame included
    } cases[] = {
        {"to the end of the recording", nullptr, recordedFrames},
        // Frames start 50 ms apart on the menu: Escape is down from frame 6 on, and a
        // second later, at frame 26, no frame runs.
        {"Escape held for a second",
         [](long long frame) {
             if (frame == 5)
                 HeadlessQueueEvent(KeyEvent(ShellEventKind::KeyDown, KeyEscape));
         },
         26},
        {"Escape tapped",
         [](long long frame) {
             if (frame == 5)
                 HeadlessQueueEvent(KeyEvent(ShellEventKind::KeyDown, KeyEscape));
             if (frame == 6)
                 HeadlessQueueEvent(KeyEvent(ShellEventKind::KeyUp, KeyEscape));
         },
         recordedFrames},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetFrameInput();
        ASSERT_TRUE(StartPlayingFrames("menu.rec", error)) << error;
        EXPECT_EQ(RunLoop(c.player), 0);
        EXPECT_EQ(frames_, c.frames);
        // The player's keys never reach the game: its frames are the recorded ones.
        std::size_t end = 0;
        for (long long line = 0; line < c.frames; ++line)
            end = recorded.find('\n', end) + 1;
        EXPECT_EQ(trace_, recorded.substr(0, end));
    }
}

TEST_F(RecordingSession, DamagedRecordingIsRefusedByGameAndTool)
{
    std::string error;
    ASSERT_TRUE(StartRecordingFrames("short.rec", error)) << error;
    ASSERT_EQ(RunLoop([](long long frame) {
                  if (frame == 10)
                      HeadlessQueueEvent(ShellEvent{ShellEventKind::Quit});
              }),
              0);
    ASSERT_TRUE(FinishFrameInput(error)) << error;
    ResetFrameInput();
    std::string text = ReadFile("short.rec");
    text[text.find('@') + 1] ^= 1;  // one frame's time changed
    WriteFile("bad.rec", text);

    EXPECT_FALSE(StartPlayingFrames("bad.rec", error));
    EXPECT_EQ(error, "bad.rec: checksum mismatch: the recording was changed or damaged");
    EXPECT_FALSE(PlayingRecording());
    EXPECT_FALSE(StartPlayingFrames("missing.rec", error));
    EXPECT_EQ(error, "cannot read the recording missing.rec");

    EXPECT_EQ(RunTool("bad.rec", "bad.jsonl"), 2);
    EXPECT_EQ(ReadFile("tool.err"),
              "norvex-tool replay: bad.rec: checksum mismatch: the recording was changed or damaged\n");
    EXPECT_EQ(ReadFile("bad.jsonl"), "") << "nothing played from a damaged recording";
}

}  // namespace
