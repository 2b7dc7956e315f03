// replay_flow_test.cpp: whole runs of the game through `norvex-tool replay`: the menu, a
// game ended by Escape, name entry, the table file, and quitting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace fs = std::filesystem;

namespace {

// Plays scripted games in a separate process and judges them by two outputs, the per-frame trace
// and the highscore file left on disk. A test may first write a table, then hands its steps to
// Replay, which turns them into a key script, runs the tool in the fixture's own temporary
// directory and compares the trace at the end of each step. The returned trace lets the test check
// where the run stopped. The table can be compared only after Replay returns, because the run
// itself may rewrite it.
struct TraceLine {
    int phase = -1, screen = -1, score = -1;
};

// One step of a script: `frames` frames with `keys` held, then the state after its last
// frame (a negative field is not checked).
struct Step {
    // Script frames count from 1, so a step's last frame is the running sum of the counts: steps
    // of 2, 3 and 1 frames are checked at frames 2, 5 and 6.
    int frames;
    std::string keys;
    // An empty {} leaves all three fields at -1, so such a step just moves the run forward.
    TraceLine after;
    const char* why;
};

class ReplayFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/norvex-replay-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const fs::path game = NORVEX_GAME_DIR;
        // Creates Data even when nothing is staged, so SetTable has a directory to write into. The
        // table itself is not linked, which keeps a test's writes out of the staged game.
        LinkStagedGameData(game, dir_);
        if (fs::exists(game / "funkyshit.xm"))
            fs::create_symlink(game / "funkyshit.xm", dir_ / "funkyshit.xm");
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Removes the links but not the staged files they point to. The error_code overload keeps
        // a failed cleanup from throwing.
        fs::remove_all(dir_, ignored);
    }

    // The highscore table is plain text despite its extension. A missing file reads as an empty
    // string.
    std::string Table() const { return ReadFile(dir_ / "Data" / "unit.3ds"); }
    void SetTable(const std::string& text) const { WriteFile(dir_ / "Data" / "unit.3ds", text); }

    // Runs the steps and checks them against the trace; returns the trace by frame.
    std::map<int, TraceLine> Replay(const std::vector<Step>& steps)
    {
        std::string script;
        for (const Step& s : steps)
            script += std::to_string(s.frames) + " " + s.keys + "\n";
        // A step without keys becomes a count and a trailing space, such as "44 ", which holds
        // nothing.
        WriteFile(dir_ / "flow.keys", script);
        // The cd makes the script, the trace and Data resolve inside dir_. The two SDL variables
        // let the run do without a display or a sound device.
        const std::string command = "cd '" + dir_.string() +
                                    "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" NORVEX_GAME_DIR
                                    "/norvex-tool' replay flow.keys --trace trace.jsonl > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        // ASSERT_EQ would not compile in a function that returns a value, so a failed run carries
        // on from here; callers catch an empty trace themselves.
        EXPECT_EQ(status, 0) << ReadFile(dir_ / "err.txt");

        std::map<int, TraceLine> trace;
        std::istringstream lines(ReadFile(dir_ / "trace.jsonl"));
        // Depends on these four fields standing first and in this order; the rest of the line is
        // ignored, and a line that does not match is skipped.
        const std::regex fields(R"(\{"frame":(\d+),"phase":(-?\d+),"screen":(-?\d+),"score":(-?\d+),)");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, fields))
                trace[std::stoi(m[1])] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
        }
        int frame = 0;
        for (const Step& s : steps) {
            frame += s.frames;
            const auto found = trace.find(frame);
            // The game may quit before the script ends, so the remaining steps go unchecked
            // without a failure. Tests therefore check the last traced frame themselves.
            if (found == trace.end())
                break;
            const TraceLine& t = found->second;
            if (s.after.phase >= 0) {
                EXPECT_EQ(t.phase, s.after.phase) << "frame " << frame << ": " << s.why;
            }
            if (s.after.screen >= 0) {
                EXPECT_EQ(t.screen, s.after.screen) << "frame " << frame << ": " << s.why;
            }
            if (s.after.score >= 0) {
                EXPECT_EQ(t.score, s.after.score) << "frame " << frame << ": " << s.why;
            }
        }
        return trace;
    }

    static int Frames(const std::vector<Step>& steps)
    {
        int n = 0;
        for (const Step& s : steps)
            n += s.frames;
        return n;
    }

    // The :: is required: an unqualified call would find this member again, convert the string
    // back to a path and recurse without end.
    static void WriteFile(const fs::path& path, const std::string& text) { ::WriteFile(path.string(), text); }
    static std::string ReadFile(const fs::path& path) { return ::ReadFile(path.string()); }

    fs::path dir_;
};

// Values of the trace's "phase" field; the next line holds those of "screen".
constexpr int kRun = 1, kQuit = 2;
constexpr int kPlay = 0, kTable = 1, kMenu = 2;

// Menu, a game ended by Escape, a name typed with every kind of slip, the entry stored below
// an equal score in a hand-made file, and "quit".
TEST_F(ReplayFlowTest, GameEndedByEscapeIsEnteredAndStoredThenQuit)
{
    SetTable("/ the snake pit's best\n\nanna\n100\nbert\n90\n/ tie below\ncecil\r\n45\r\n\r\n"
             "dora\n30\nemil\n20\nfred\n10\ngus\n5\nhilda\n4\nivo\n3\njan\n2\n");
    // The empty one-frame steps release the keys, because a key held on acts once. Play starts
    // with Enter in frame 16, frames 17 to 60 score 44, and the Escape frame 61 still counts,
    // giving 45. While the name is being entered the score stays 45; its drop to 0 marks the entry
    // as stored.
    const std::vector<Step> steps = {
        {2, "", {kRun, kMenu, 0}, "the game opens on the menu"},
        {3, "Down", {kRun, kMenu, -1}, "holding Down moves to \"highscore\" only"},
        {1, "", {}, ""},
        {1, "Up Down", {kRun, kMenu, -1}, "Up and Down together cancel"},
        {1, "Enter", {kRun, kTable, 0}, "\"highscore\" selected after all that"},
        {2, "", {kRun, kTable, 0}, "a score of 0 qualifies nowhere"},
        {1, "Escape", {kRun, kMenu, -1}, "back to the menu"},
        {1, "", {}, ""},
        {1, "Enter", {kRun, kTable, -1}, "the selection was kept"},
        {1, "Escape", {kRun, kMenu, -1}, ""},
        {1, "Up", {kRun, kMenu, -1}, "up to \"start game\""},
        {1, "Enter", {kRun, kPlay, 0}, "a new game"},
        {44, "", {kRun, kPlay, 44}, "one point a frame"},
        {1, "Escape", {kRun, kTable, 45}, "Escape ends the game"},
        {3, "Escape", {kRun, kTable, 45}, "held Escape does not leave the highscore screen"},
        {3, "k", {kRun, kTable, 45}, "a held letter is added once"},
        {1, "b a", {kRun, kTable, 45}, "two letters in one frame: \"ab\""},
        {1, "", {}, ""},
        {1, "c", {}, ""}, {1, "", {}, ""}, {1, "d", {}, ""}, {1, "", {}, ""},
        {1, "e", {}, ""}, {1, "", {}, ""}, {1, "f", {}, ""}, {1, "", {}, ""},
        {1, "g", {}, ""}, {1, "", {}, ""},
        {1, "h", {kRun, kTable, 45}, "the ninth letter"},
        {1, "", {}, ""},
        {1, "Backspace Enter", {kRun, kTable, 45}, "Backspace with Enter only clears"},
        {1, "", {}, ""},
        {2, "Enter", {kRun, kTable, 45}, "an empty name is not stored"},
        {1, "z", {}, ""}, {1, "", {}, ""}, {1, "e", {}, ""}, {1, "", {}, ""}, {1, "d", {}, ""},
        {1, "Enter", {kRun, kTable, 0}, "stored"},
        {3, "Enter", {kRun, kTable, 0}, "a held Enter stores nothing more"},
        {1, "Escape", {kRun, kMenu, -1}, ""},
        {1, "", {}, ""},
        {1, "Down", {}, ""}, {1, "", {}, ""}, {1, "Down", {}, ""}, {1, "", {}, ""},
        {1, "Down", {kRun, kMenu, -1}, "Down on \"quit\" stays"},
        {1, "Enter", {kQuit, kMenu, -1}, "quit"},
        {5, "", {}, "never run"},
    };
    const std::map<int, TraceLine> trace = Replay(steps);

    // "quit" is followed by exactly one more frame, the shutdown.
    const int quitFrame = Frames(steps) - 5;
    // rbegin on an empty map is undefined, so this has to stop the test first. Here quitFrame is
    // 107 - 5 = 102 and the trace must end at 103.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.rbegin()->first, quitFrame + 1);
    EXPECT_EQ(trace.rbegin()->second.phase, kQuit);

    // zed lands below cecil, who had 45 first, and jan falls off the end of the ten. The slash
    // lines, blank lines and carriage returns are gone from the rewritten file.
    EXPECT_EQ(Table(), TableText({{"anna", 100}, {"bert", 90}, {"cecil", 45}, {"zed", 45}, {"dora", 30},
                                  {"emil", 20}, {"fred", 10}, {"gus", 5}, {"hilda", 4}, {"ivo", 3}}));
}

// A score that beats nothing shows the table at once; letters and Enter do nothing there.
// The 300-character line reads as two: a name and, from its last 46 characters, a score.
TEST_F(ReplayFlowTest, ScoreThatQualifiesNowhereLeavesTheFileAlone)
{
    // 254 + 43 + 3 characters make the 300. The lowest score in the file is 100, so the 10 points
    // of this game beat none.
    const std::string table =
        "anna\n1000\n" + std::string(254, 'x') + std::string(43, ' ') + "950\n" + StandardTable();
    SetTable(table);
    const std::vector<Step> steps = {
        {1, "Enter", {kRun, kPlay, 0}, "start game"},
        {9, "", {kRun, kPlay, 9}, ""},
        {1, "Escape", {kRun, kTable, 10}, "the game ends"},
        {1, "", {kRun, kTable, 0}, "10 beats nothing: dropped"},
        {1, "a", {}, ""},
        {3, "Enter", {kRun, kTable, 0}, "no name entry"},
        {1, "Escape", {kRun, kMenu, 0}, ""},
        {1, "Down", {}, ""}, {1, "", {}, ""}, {1, "Down", {}, ""},
        {1, "Enter", {kQuit, kMenu, 0}, "quit"},
        {3, "", {}, "only the shutdown runs"},
    };
    const std::map<int, TraceLine> trace = Replay(steps);
    ASSERT_FALSE(trace.empty());
    // Quit is chosen in frame 21 of 24, so the last frame is 24 - 3 + 1 = 22.
    EXPECT_EQ(trace.rbegin()->first, Frames(steps) - 3 + 1);
    // Compares the raw bytes, so a rewrite that kept the entries but changed the layout would fail
    // too.
    EXPECT_EQ(Table(), table);
}

}  // namespace
