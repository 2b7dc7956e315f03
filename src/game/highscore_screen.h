// highscore_screen.h: the highscore screen's state, kept across visits.
#pragma once

#include <array>
#include <cstdint>

constexpr int kPlayerNameLetters = 8;

struct HighscoreState {
    bool TableShown = false;          // the pending score has been judged
    std::int32_t EntryPosition = 0;   // where the new entry goes while a name is typed
    std::array<char, kPlayerNameLetters + 1> PlayerName{};  // kept for the next entry
    std::int32_t PlayerNameLength = 0;
    bool LetterLatch = false;         // some letter key was down in the previous frame
    float HighscorePulse = 0.7f;
    bool HighscorePulseFalling = false;
};
extern HighscoreState Highscore;
