// highscore_screen_test.cpp: judging, name entry, storing and the table, run through the
// frame driver on the headless platform with the table file in a temporary directory.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../overlay/gl_helpers.h"
#include "../overlay/gl_window.h"
#include "screen_fixture.h"

namespace {

const char* const kTable = "Data/unit.3ds";

class HighscoreScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Flow.Screen = Screen::Highscores;
    }

    // Types `letters` one press at a time, releasing every key in between.
    static void Type(const std::string& letters)
    {
        for (char c : letters) {
            FrameWith({c - 'a' + 'A'});
            FrameWith({});
        }
    }

    static std::string Name() { return Highscore.PlayerName.data(); }
};

// The table after storing "zed" with `score`, given StandardTable() before.
TEST_F(HighscoreScreenTest, ScoreIsJudgedAndStoredWhereItBelongs)
{
    struct Case {
        int score;
        std::string table;  // the file afterwards
    };
    const Case cases[] = {
        {5000, TableText({{"zed", 5000}, {"anna", 1000}, {"bert", 900}, {"cecil", 800}, {"dora", 700},
                          {"emil", 600}, {"fred", 500}, {"gus", 400}, {"hilda", 300}, {"ivo", 200}})},
        {150, TableText({{"anna", 1000}, {"bert", 900}, {"cecil", 800}, {"dora", 700}, {"emil", 600},
                         {"fred", 500}, {"gus", 400}, {"hilda", 300}, {"ivo", 200}, {"zed", 150}})},
        {700, TableText({{"anna", 1000}, {"bert", 900}, {"cecil", 800}, {"dora", 700}, {"zed", 700},
                         {"emil", 600}, {"fred", 500}, {"gus", 400}, {"hilda", 300}, {"ivo", 200}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        WriteFile(kTable, StandardTable());
        Highscore = HighscoreState{};
        Flow.Screen = Screen::Highscores;
        Play.Score = c.score;
        Frame();
        EXPECT_FALSE(Highscore.TableShown);
        Type("zed");
        EXPECT_EQ(ReadFile(kTable), StandardTable()) << "stored before Enter";
        FrameWith({KeyEnter});
        EXPECT_EQ(ReadFile(kTable), c.table);
        EXPECT_TRUE(Highscore.TableShown);
        EXPECT_EQ(Play.Score, 0);
        // Nothing more is stored, however long Enter is held.
        FrameWith({KeyEnter});
        FrameWith({KeyEnter});
        EXPECT_EQ(ReadFile(kTable), c.table);
    }
}

TEST_F(HighscoreScreenTest, ScoreThatQualifiesNowhereIsDroppedAndTheTableShown)
{
    WriteFile(kTable, StandardTable());
    for (int score : {100, 0, -5}) {
        Highscore.TableShown = false;
        Play.Score = score;
        FrameWith({'A', KeyEnter});
        EXPECT_TRUE(Highscore.TableShown) << score;
        EXPECT_EQ(Play.Score, 0);
        EXPECT_EQ(Name(), "") << "letters are not taken without a position";
    }
    EXPECT_EQ(ReadFile(kTable), StandardTable());
}

TEST_F(HighscoreScreenTest, NameEntryTakesEachLetterOncePerPress)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int>> frames;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"held letter is added once", {{'A'}, {'A'}, {'A'}, {'A'}, {}, {'A'}}, "aa"},
        {"two letters in one frame, alphabetical", {{'Q', 'C'}, {}, {'B'}}, "cqb"},
        {"holding one letter and pressing another adds nothing", {{'A'}, {'A', 'B'}, {'B'}, {}, {'B'}}, "ab"},
        {"ninth letter ignored",
         {{'A'}, {}, {'B'}, {}, {'C'}, {}, {'D'}, {}, {'E'}, {}, {'F'}, {}, {'G'}, {}, {'H'}, {}, {'I'}, {}, {'J'}},
         "abcdefgh"},
        {"a whole row at once stops at eight", {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}}, "abcdefgh"},
        {"Backspace clears the whole name", {{'A'}, {}, {'B'}, {KeyBackspace}, {}, {'C'}}, "c"},
        {"a letter with Backspace is typed then cleared", {{'A'}, {}, {'B', KeyBackspace}, {'B'}, {}, {'D'}}, "d"},
        {"Backspace and Enter only clear", {{'A'}, {KeyBackspace, KeyEnter}}, ""},
        {"Enter with no name does nothing", {{KeyEnter}, {KeyEnter}, {}, {'K'}}, "k"},
        {"other keys type nothing", {{'0'}, {KeyUp}, {KeyDown}, {KeyLeft}, {' '}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(kTable, StandardTable());
        Highscore = HighscoreState{};
        Play.Score = 5000;
        FrameWith({});
        for (const auto& keys : c.frames) {
            Shell.KeyTable = {};
            for (int key : keys)
                HeadlessSetKey(key, true);
            Frame();
        }
        EXPECT_EQ(Name(), c.name);
        EXPECT_EQ(Highscore.PlayerNameLength, static_cast<int>(c.name.size()));
        EXPECT_FALSE(Highscore.TableShown);
        EXPECT_EQ(ReadFile(kTable), StandardTable());
        EXPECT_EQ(Play.Score, 5000);
    }
}

// Escape leaves name entry keeping the score and the typed name: the next visit asks again.
// After a stored entry, a new visit shows the table without asking.
TEST_F(HighscoreScreenTest, EscapeLeavesOncePerPressAndTheNextVisitJudgesAgain)
{
    WriteFile(kTable, StandardTable());
    Play.Score = 950;
    Flow.EscapeLatch = true;  // Escape still held from the game that just ended
    HeadlessSetKey(KeyEscape, true);
    Frame();
    Frame();
    EXPECT_EQ(Flow.Screen, Screen::Highscores);
    Type("ab");
    FrameWith({});
    FrameWith({KeyEscape});
    EXPECT_EQ(Flow.Screen, Screen::MainMenu);
    EXPECT_EQ(Play.Score, 950);
    EXPECT_EQ(Name(), "ab");

    Flow.Screen = Screen::Highscores;
    FrameWith({});
    EXPECT_FALSE(Highscore.TableShown);
    EXPECT_EQ(Highscore.EntryPosition, 1);
    Type("c");
    FrameWith({KeyEnter});
    EXPECT_EQ(ReadFile(kTable).substr(0, 19), "anna\n1000\nabc\n950\nb");
    FrameWith({KeyEscape});
    EXPECT_EQ(Flow.Screen, Screen::MainMenu);
    EXPECT_FALSE(Highscore.TableShown);

    Flow.Screen = Screen::Highscores;
    FrameWith({});
    FrameWith({});
    EXPECT_TRUE(Highscore.TableShown);
    EXPECT_EQ(Name(), "abc") << "the last name is kept for the next entry";
}

// From the menu: "highscore", Escape back to the menu with "highscore" still selected; and
// a held Enter that reaches a name entry with a name typed stores it at once.
TEST_F(HighscoreScreenTest, MenuToTableAndBackKeepsTheSelection)
{
    WriteFile(kTable, StandardTable());
    Flow.Screen = Screen::MainMenu;
    FrameWith({KeyDown});
    FrameWith({KeyEnter});
    ASSERT_EQ(Flow.Screen, Screen::Highscores);
    FrameWith({KeyEnter});
    FrameWith({KeyEnter});
    EXPECT_TRUE(Highscore.TableShown);
    EXPECT_EQ(ReadFile(kTable), StandardTable());
    FrameWith({KeyEscape});
    ASSERT_EQ(Flow.Screen, Screen::MainMenu);
    FrameWith({});
    EXPECT_EQ(Menu.MenuSelection, 1.0f);

    std::strcpy(Highscore.PlayerName.data(), "kim");
    Highscore.PlayerNameLength = 3;
    Play.Score = 2000;
    FrameWith({KeyEnter});
    FrameWith({KeyEnter});
    EXPECT_EQ(ReadFile(kTable).substr(0, 9), "kim\n2000\n");
}

TEST_F(HighscoreScreenTest, MissingFileIsCreatedAtTheFirstStoredEntry)
{
    Play.Score = 1;
    Frame();
    EXPECT_FALSE(std::filesystem::exists(kTable));
    EXPECT_EQ(Highscore.EntryPosition, 0);
    Type("x");
    FrameWith({KeyEnter});
    std::string expected = "x\n1\n";
    for (int i = 0; i < 9; ++i)
        expected += " \n0\n";
    EXPECT_EQ(ReadFile(kTable), expected);

    // The empty entries read back as empty with 0: a 0 does not qualify, a 1 goes below x.
    Highscore.TableShown = false;
    Play.Score = 1;
    Frame();
    EXPECT_EQ(Highscore.EntryPosition, 1);
}

// A hand-made file with comments and blank lines judges like a plain one; the first stored
// entry rewrites it as twenty plain lines.
TEST_F(HighscoreScreenTest, CommentedFileIsReadAndRewrittenPlain)
{
    WriteFile(kTable, "/ the best of norvex\r\n\r\nanna\r\n1000\r\n/ runner-up\n\nbert\n900\n");
    Play.Score = 950;
    Frame();
    EXPECT_EQ(Highscore.EntryPosition, 1);
    Type("kim");
    FrameWith({KeyEnter});
    std::string expected = TableText({{"anna", 1000}, {"kim", 950}, {"bert", 900}});
    for (int i = 0; i < 7; ++i)
        expected += " \n0\n";
    EXPECT_EQ(ReadFile(kTable), expected);
}

// The file is read anew every frame: a change on disk shows in the very next frame.
TEST_F(HighscoreScreenTest, TableIsReadFromTheFileEveryFrame)
{
    WriteFile(kTable, StandardTable());
    Play.Score = 950;
    Frame();
    EXPECT_EQ(Highscore.EntryPosition, 1);
    WriteFile(kTable, TableText({{"a", 9000}, {"b", 8000}, {"c", 7000}}));
    Frame();
    EXPECT_EQ(Highscore.EntryPosition, 3);
}

// Rows from green at the top to red at the bottom, names and scores at their places, and
// the prompt's alpha following the pulse.
TEST_F(HighscoreScreenTest, RowsAndPromptAreDrawnWhereAndHowTheyBelong)
{
    MakeSolidTexture(1, 255, 255, 255);
    Printer.fontTexture = 1;
    for (int i = 0; i < 4; ++i) {
        MakeSolidTexture(2 + i, 0, 0, 0);
        BackgroundQuads[static_cast<std::size_t>(i)].texture = 2 + i;
    }
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "w\n" + std::to_string(9 - i) + "\n";
    WriteFile(kTable, text);

    Play.Score = 5;
    Frame();
    Pixels p = ReadPixels();
    const float w = 3.0f * 0.02f;
    const WindowPoint prompt = PlaneToWindow(-0.3f + 0.25f * w, 0.42f + 0.5f * w);
    EXPECT_NEAR(p.at(static_cast<int>(prompt.x), static_cast<int>(prompt.y))[0],
                255.0 * Highscore.HighscorePulse, 2.0);

    FrameWith({'A'});
    FrameWith({KeyEnter});  // stores; the table shows from the next frame
    Frame();
    p = ReadPixels();
    const float pulse = Highscore.HighscorePulse;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const float y = 0.42f - 0.07f * static_cast<float>(i) + 0.5f * w;
        // Sample the first glyph's left quarter, which the next glyph never overlaps.
        for (float x : {-0.35f - 0.16666667f * pulse, 0.1f - 0.16666667f * pulse}) {
            const WindowPoint at = PlaneToWindow(x + 0.25f * w, y);
            const auto c = p.at(static_cast<int>(at.x), static_cast<int>(at.y));
            EXPECT_NEAR(c[0], 255.0 * 0.1 * i, 2.0);
            EXPECT_NEAR(c[1], 255.0 * 0.1 * (10 - i), 2.0);
            EXPECT_EQ(c[2], 0);
            const WindowPoint before = PlaneToWindow(x - 0.25f * w, y);
            EXPECT_EQ(p.at(static_cast<int>(before.x), static_cast<int>(before.y))[1], 0);
        }
    }
}

}  // namespace
