// highscores.h: the starting highscore table, in the game's own file format.
#pragma once

#include <string>

// Ten entries, best first: each a name line and a score line, as the game writes them.
std::string StartingHighscores();
