// startup.h: what every backend's entry point does before its window: the command line,
// the settings, and what to tell the player when the game is not to run.
#pragma once

#include "app/command_line.h"

#include <string>

struct Startup {
    bool run = false;  // false: show `text` and end with `status`
    int status = 0;    // 0 after --help or --version, 2 for a refused command line
    // For standard output after --help and --version, for standard error (or a message
    // box) after a refusal: one line of reason, then the options.
    std::string text;
    CommandLine line;  // as given, for the options only the entry point acts on
};

// Reads the command line; when the game is to run, fills Display and MusicChoice.
Startup ReadStartup(int argc, const char* const* argv);

// Makes `directory`, the game directory --data named, the working directory. False,
// with `startup` turned into a refusal saying why, when it has no Data folder.
bool EnterGivenDataDirectory(const std::string& directory, Startup& startup);
