// game_data_check.h: what `norvex-tool check` looks at in a game directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Checks the extended module's structure the way a player reads it: the header, the
// order table, every pattern's packed rows and every instrument's samples must be
// complete and consistent. Appends one line per problem to `problems`.
void CheckTrackerModule(const std::vector<std::uint8_t>& bytes, const std::string& label,
                        std::vector<std::string>& problems);

// Checks the highscore file's text: ten name and score pairs, with comment ("/") and
// blank lines allowed, names of letters and digits the font can draw.
void CheckHighscoreText(const std::string& text, const std::string& label, std::vector<std::string>& problems);

// What the check found, one line each, saying why and how to fix it. Problems keep the
// game from showing something; warnings are files it shows, but not quite as their
// authors see them (a texture found under another case, transparency it does not show).
struct GameDirectoryReport {
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
};

// Checks a whole game directory as the game loads it (models, their textures, the font,
// the title pictures, the music, the highscore table). Loading changes the working
// directory to `gameDir` and uses the game's readers.
GameDirectoryReport CheckGameDirectory(const std::string& gameDir);
