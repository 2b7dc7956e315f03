// highscore_screen.cpp: judging the last score, typing a name for it, and the table.
#include "game/highscore_screen.h"

#include <cstdio>

#include "app/platform.h"
#include "game/flow.h"
#include "game/highscore_file.h"
#include "game/main_menu.h"
#include "game/screens.h"
#include "game/snake_rules.h"
#include "overlay/text_printer.h"

HighscoreState Highscore;

namespace {

constexpr float kTextSize = 3.0f;
constexpr float kPromptSpacing = 0.7f;

void DrawTable(const HighscoreTable& table)
{
    const float p = Highscore.HighscorePulse;
    for (int i = 0; i < kHighscoreEntries; ++i) {
        const HighscoreEntry& entry = table[static_cast<std::size_t>(i)];
        const float row = static_cast<float>(i);
        const float y = 0.42f - 0.07f * row;
        // Green at the top to red at the bottom.
        Printer.SetColour(row * 0.1f, (10.0f - row) * 0.1f, 0.0f, 1.0f);
        Printer.Print(-0.35f - 0.16666667f * p, y, entry.name.data(), kTextSize, p);
        char score[16];
        std::snprintf(score, sizeof score, "%d", entry.score);
        Printer.Print(0.1f - 0.16666667f * p, y, score, kTextSize, p);
    }
}

void TypeLetters()
{
    for (int key = 'A'; key <= 'Z'; ++key) {
        if (IsKeyDown(key) && !Highscore.LetterLatch &&
            Highscore.PlayerNameLength < kPlayerNameLetters) {
            Highscore.PlayerName[static_cast<std::size_t>(Highscore.PlayerNameLength++)] =
                static_cast<char>(key - 'A' + 'a');
            Highscore.PlayerName[static_cast<std::size_t>(Highscore.PlayerNameLength)] = '\0';
        }
    }
}

bool AnyLetterDown()
{
    for (int key = 'A'; key <= 'Z'; ++key) {
        if (IsKeyDown(key))
            return true;
    }
    return false;
}

// A recording played back runs the game against the player's table as it stands, but a
// game only watched must not replace it: what the game stores then stays in memory, where
// the following frames read it as they would have read the file.
void ReadTable(HighscoreTable& table)
{
    if (PlayingRecording() && Highscore.PlaybackTable)
        table = *Highscore.PlaybackTable;
    else
        ReadHighscoreTable(HighscoreFilePath(), table);
}

void WriteTable(const HighscoreTable& table)
{
    if (PlayingRecording())
        Highscore.PlaybackTable = table;
    else
        WriteHighscoreTable(HighscoreFilePath(), table);
}

void StoreEntry(HighscoreTable& table)
{
    InsertEntry(table, Highscore.EntryPosition, Highscore.PlayerName.data(), Play.Score);
    // A failed write keeps the old file and is reported there; the score is dropped either
    // way, so a held Enter cannot retry it every frame.
    WriteTable(table);
    Highscore.TableShown = true;
    Play.Score = 0;
}

}  // namespace

void StartHighscoreTable()
{
    std::vector<RecordedScore> recorded;
    if (PlayingRecording() && RecordedStartingTable(recorded))
        Highscore.PlaybackTable = TableFromRecorded(recorded);
    if (!RecordingGame())
        return;
    HighscoreTable table;
    ReadTable(table);
    NoteStartingTable(RecordedTable(table));
}

void RunHighscoreScreen()
{
    if (IsKeyDown(KeyEscape) && !Flow.EscapeLatch) {
        ChangeScreen(Screen::MainMenu);
        Flow.EscapeLatch = true;
        Highscore.TableShown = false;
        DrawMenuBackground();
        return;
    }

    DrawMenuBackground();
    AdvancePulse(Highscore.HighscorePulse, Highscore.HighscorePulseFalling, Flow.FrameStep);

    // The file, not memory, holds the table: it is read anew every frame.
    HighscoreTable table;
    ReadTable(table);

    if (Highscore.TableShown) {
        DrawTable(table);
        return;
    }

    const int position = FindEntryPosition(table, Play.Score);
    if (position < 0) {
        Play.Score = 0;
        Highscore.TableShown = true;
        return;
    }
    Highscore.EntryPosition = position;

    Printer.SetColour(1.0f, 1.0f, 1.0f, Highscore.HighscorePulse);
    Printer.Print(-0.3f, 0.42f, "your name", kTextSize, kPromptSpacing);

    TypeLetters();
    if (IsKeyDown(KeyBackspace)) {
        // The whole name goes, and Enter waits for a frame without Backspace.
        Highscore.PlayerName = {};
        Highscore.PlayerNameLength = 0;
    } else if (Highscore.PlayerNameLength > 0 && IsKeyDown(KeyEnter)) {
        StoreEntry(table);
    }
    Highscore.LetterLatch = AnyLetterDown();

    Printer.SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    Printer.Print(-0.3f, 0.32f, Highscore.PlayerName.data(), kTextSize, kPromptSpacing);
}
