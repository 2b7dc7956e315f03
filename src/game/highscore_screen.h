// highscore_screen.h: the highscore screen's state, kept across visits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/highscore_file.h"

constexpr int kPlayerNameLetters = 8;

struct HighscoreState {
    bool TableShown = false;          // the pending score has been judged
    std::int32_t EntryPosition = 0;   // where the new entry goes while a name is typed
    std::array<char, kPlayerNameLetters + 1> PlayerName{};  // kept for the next entry
    std::int32_t PlayerNameLength = 0;
    bool LetterLatch = false;         // some letter key was down in the previous frame
    float HighscorePulse = 0.7f;
    bool HighscorePulseFalling = false;
    // While a recording plays back: the table as the game last stored it (none stored yet:
    // the file's). The player's file is never written then.
    std::optional<HighscoreTable> PlaybackTable;
};
extern HighscoreState Highscore;

// Once, as the game loads. A recording played back that holds the table it was made from
// starts from that table; a recording being made keeps the table the session starts from.
void StartHighscoreTable();
