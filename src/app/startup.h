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
    // As given, for what only the entry point acts on: the data-directory search when
    // there was no --data, the files to record to or play from.
    CommandLine line;
};

// Reads the command line; when the game is to run, enters the game directory --data
// names (refused without a Data folder), reads the settings file (written with
// the defaults on the first run), and fills Display, MusicChoice and the key bindings
// with the file's settings under the command line's.
Startup ReadStartup(int argc, const char* const* argv);
