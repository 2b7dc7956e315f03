// display_settings.h: how the game shows its picture, as the command line chose it.
#pragma once

#include <string>

enum class PictureScale {
    Internal,  // drawn at 640x480 offscreen, then scaled up smoothly to the screen
    Native,    // drawn straight at the window's own resolution
};

struct DisplaySettings {
    // The game as it always was: a switch to 640x480 where the display can, else a
    // 640x480 window at the top-left corner; one picture per rule step; no pause when
    // the window loses the keyboard.
    bool classic = false;
    bool windowed = false;  // a decorated, resizable window rather than full screen
    PictureScale scale = PictureScale::Internal;
    bool vsync = true;
    std::string recordPath;  // --record: the session goes into this file
    std::string playPath;    // --play: the frames come from this recording
};

// The settings the backend runs with; main fills them before the first frame.
extern DisplaySettings Display;

// Reads the display options from argv (argv[0] is the program): --classic, --window,
// --fullscreen, --scale internal|native, --no-vsync, --record FILE, --play FILE. False, with a message for the
// player in `error`, for anything else.
bool ParseDisplayOptions(int argc, const char* const* argv, DisplaySettings& settings, std::string& error);

// One line per option, for --help and for the error above.
const char* DisplayOptionsHelp();
