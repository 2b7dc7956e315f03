// settings_store.h: the player's settings file on the disk: read at start, written with
// the defaults when there is none.
#pragma once

#include "app/settings_file.h"

#include <string>

// The settings file's path in `directory` (PlayerConfigDirectory()); "" for none.
std::string SettingsPath(const std::string& directory);

// Reads norvex.ini in `directory`. Each line it cannot use is logged as "PATH:LINE: why"
// and keeps its default. Where no file exists, the directory and a file with the
// defaults are made (all or nothing); a file the game could not read is never written
// over. A directory or file that cannot be read or written leaves the defaults and at
// most one log line: the game still starts.
GameSettings LoadPlayerSettings(const std::string& directory);
