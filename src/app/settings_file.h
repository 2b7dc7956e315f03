// settings_file.h: the player's settings file, norvex.ini: plain "key = value" lines and
// '#' comments, read by a pure function so that every line's fate can be tested.
#pragma once

#include "app/display_settings.h"
#include "app/music_settings.h"
#include "app/shell_core.h"

#include <string>
#include <vector>

struct GameSettings {
    DisplaySettings display;
    MusicSettings music;
    // Extra keys for the game's keys (key_left = Left A binds A); each game key's own
    // key always works as well.
    std::vector<KeyBinding> keys;
};

// A line the game could not use: its number (from 1) and why, for the player to read.
struct SettingsProblem {
    int line;
    std::string why;
};

struct SettingsRead {
    GameSettings settings;  // the defaults where a line was missing or unreadable
    std::vector<SettingsProblem> problems;
};

// Reads the text of a settings file. Unknown keys and unreadable values are problems;
// such a line changes nothing. Later lines win over earlier ones.
SettingsRead ParseSettings(const std::string& text);

// The file the game writes when there is none: every setting at its default, with a
// comment saying what it does and what it takes. Lines end in '\n'.
std::string DefaultSettingsText();

// The virtual-key code of a key's name in the file ("Left", "A", "F5", "Space"; case
// does not matter), or 0 for a name the game does not know.
int KeyFromName(const std::string& name);
