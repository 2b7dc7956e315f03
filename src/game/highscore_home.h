// highscore_home.h: the player's own copy of the highscore table, for a game whose data
// directory cannot be written (an installed game).
#pragma once

#include <string>

// `shippedPath` is the table beside the data ("Data/unit.3ds"). Where its directory exists
// and cannot be written, returns unit.3ds in the player's data directory (PlayerDataDirectory
// of the platform), creating it as a copy of the shipped table the first time. Otherwise, or when no such place can be made, returns `shippedPath`.
std::string PlayerHighscorePath(const std::string& shippedPath);
