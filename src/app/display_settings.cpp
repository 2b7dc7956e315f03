// display_settings.cpp: the display options on the command line.
#include "app/display_settings.h"

#include <cstring>

DisplaySettings Display;

bool ParseDisplayOptions(int argc, const char* const* argv, DisplaySettings& settings, std::string& error)
{
    DisplaySettings parsed = settings;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--classic") {
            parsed.classic = true;
        } else if (arg == "--window") {
            parsed.windowed = true;
        } else if (arg == "--fullscreen") {
            parsed.windowed = false;
        } else if (arg == "--no-vsync") {
            parsed.vsync = false;
        } else if (arg == "--record" || arg == "--play") {
            if (i + 1 >= argc) {
                error = arg + " needs a file";
                return false;
            }
            (arg == "--record" ? parsed.recordPath : parsed.playPath) = argv[++i];
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            std::string value;
            if (arg == "--scale") {
                if (i + 1 >= argc) {
                    error = "--scale needs a value: internal or native";
                    return false;
                }
                value = argv[++i];
            } else {
                value = arg.substr(std::strlen("--scale="));
            }
            if (value == "internal") {
                parsed.scale = PictureScale::Internal;
            } else if (value == "native") {
                parsed.scale = PictureScale::Native;
            } else {
                error = "--scale takes internal or native, not \"" + value + "\"";
                return false;
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    settings = parsed;
    return true;
}

const char* DisplayOptionsHelp()
{
    return "  --window          a resizable window instead of full screen (Alt+Enter or F11 switch)\n"
           "  --fullscreen      full screen at the desktop's resolution (the default)\n"
           "  --scale internal  draw at 640x480 and scale up smoothly (the default)\n"
           "  --scale native    draw at the screen's own resolution\n"
           "  --no-vsync        do not wait for the display (at most 120 pictures a second)\n"
           "  --classic         the original 640x480 display, one picture per game step\n"
           "  --record FILE     write the whole session to FILE, frame by frame\n"
           "  --play FILE       play back a recorded session (hold Escape to leave)\n";
}
