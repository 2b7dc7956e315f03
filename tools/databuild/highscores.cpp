// highscores.cpp: the starting highscore table, in the game's own file format.
#include "highscores.h"

#include <cstdio>

std::string StartingHighscores()
{
    // Beatable scores: the first games already reach the lower half of the table.
    static const struct {
        const char* name;
        int score;
    } entries[10] = {
        {"cobra", 12000}, {"mamba", 10000}, {"viper", 8500}, {"python", 7000}, {"taipan", 5500},
        {"adder", 4000},  {"krait", 3000},  {"boa", 2000},   {"grass", 1000},  {"worm", 500},
    };
    std::string text;
    char line[64];
    for (const auto& e : entries) {
        std::snprintf(line, sizeof line, "%s\n%d\n", e.name, e.score);
        text += line;
    }
    return text;
}
