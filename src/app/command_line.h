// command_line.h: what the player asked for when starting the game.
#pragma once

#include "app/display_settings.h"
#include "app/music_settings.h"

#include <string>

// The settings an option set, so that they win over the settings file.
enum CommandLineGiven : unsigned {
    GivenDisplayMode = 1u << 0,  // --classic, --window, --fullscreen
    GivenScale = 1u << 1,
    GivenVsync = 1u << 2,
    GivenMusic = 1u << 3,
    GivenVolume = 1u << 4,
};

struct CommandLine {
    DisplaySettings display;  // the defaults, changed by the display options given
    MusicSettings music;      // likewise for --no-music and --volume
    unsigned given = 0;       // CommandLineGiven bits
    std::string dataDirectory;  // --data: the game directory, holding Data/; empty: searched for
    std::string recordPath;     // --record: where to write the keys of this run
    std::string playPath;       // --play: the recorded keys to play back
    bool help = false;
    bool version = false;
    // Why the command line was refused, in one line for the player; empty when it was
    // understood. Nothing else in a refused record means anything.
    std::string error;
};

// Reads argv (argv[0] is the program). Options taking a value accept it as the next
// argument or after '=' (--volume 40, --volume=40). Touches nothing outside the record.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Puts over settings read from elsewhere (the settings file) what the command line set.
void ApplyCommandLine(const CommandLine& line, DisplaySettings& display, MusicSettings& music);

// One indented line per option, for --help and after a refused command line.
const char* CommandLineOptionsHelp();
