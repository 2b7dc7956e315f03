// command_line.cpp: the game's options, read into one record.
#include "app/command_line.h"

#include "app/whole_number.h"

#include <cstddef>

namespace {

// The options taking a value; every other option is a plain switch.
bool TakesValue(const std::string& name)
{
    // This list decides whether ParseCommandLine consumes the next argument. A new option with a
    // value has to be named here as well as in ApplyOption, or its value would be read as an
    // option of its own.
    return name == "--scale" || name == "--volume" || name == "--data" || name == "--record" ||
           name == "--play";
}

// Applies one option; false, with the reason in line.error, when it is not one.
bool ApplyOption(const std::string& name, const std::string& value, CommandLine& line)
{
    if (name == "--help") {
        line.help = true;
    } else if (name == "--version") {
        line.version = true;
    } else if (name == "--classic" || name == "--window" || name == "--fullscreen") {
        // One display mode, as in the settings file: the last one named wins.
        line.display.classic = name == "--classic";
        // --fullscreen matches neither comparison, so it clears both flags; --classic followed by
        // --window ends up windowed and not classic.
        line.display.windowed = name == "--window";
        // One bit stands for both flags, because ApplyCommandLine copies them as a pair.
        line.given |= GivenDisplayMode;
    } else if (name == "--no-vsync") {
        line.display.vsync = false;
        line.given |= GivenVsync;
    } else if (name == "--scale") {
        if (value == "internal") {
            line.display.scale = PictureScale::Internal;
        } else if (value == "native") {
            line.display.scale = PictureScale::Native;
        } else {
            line.error = "--scale takes internal or native, not \"" + value + "\"";
            return false;
        }
        line.given |= GivenScale;
    } else if (name == "--no-music") {
        line.music.enabled = false;
        line.given |= GivenMusic;
    } else if (name == "--volume") {
        if (!ReadWholeNumber(value, 0, 100, line.music.volume)) {
            line.error = "--volume takes a whole number from 0 to 100, not \"" + value + "\"";
            return false;
        }
        line.given |= GivenVolume;
    } else if (name == "--data" || name == "--record" || name == "--play") {
        // Both --data= and an empty next argument arrive here. Empty paths in the record mean the
        // option was not given, so an empty value cannot be stored as if it were one.
        if (value.empty()) {
            line.error = name + " needs a name, not an empty one";
            return false;
        }
        // These three have no bit in given; a non-empty field is the sign that the option was
        // used. Naming an option twice keeps the later value.
        std::string& field = name == "--data" ? line.dataDirectory : name == "--record" ? line.recordPath : line.playPath;
        field = value;
    } else {
        line.error = "unknown option \"" + name + "\"";
        return false;
    }
    return true;
}

}  // namespace

// Walks the arguments from left to right and stops at the first one refused, so error describes
// the earliest problem and later arguments are not looked at.
CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        // Only arguments starting with -- are split, and only at the first '='. --data=a=b gives
        // the name --data and the value a=b, while x=y stays whole and is refused as an unknown
        // option.
        const bool joined = arg.rfind("--", 0) == 0 && equals != std::string::npos;
        const std::string name = joined ? arg.substr(0, equals) : arg;
        std::string value;
        if (TakesValue(name)) {
            if (joined) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < argc) {
                // The next argument is taken as the value whatever it looks like, so --record
                // --play records to a file called --play. Advancing i keeps the loop from reading
                // it again.
                value = argv[++i];
            } else {
                line.error = name + " needs a value";
                return line;
            }
        } else if (joined) {
            line.error = name + " takes no value";
            return line;
        }
        if (!ApplyOption(name, value, line))
            return line;
    }
    // Checked after the loop because the two options may come in either order.
    if (!line.recordPath.empty() && !line.playPath.empty())
        line.error = "--record and --play cannot be used together";
    return line;
}

// Goes by the bits in given and not by the values, since a value equal to the default must still
// win. With 40 in the settings file, --volume 100 has to give 100. Settings without their bit keep
// what the caller passed in.
void ApplyCommandLine(const CommandLine& line, DisplaySettings& display, MusicSettings& music)
{
    if (line.given & GivenDisplayMode) {
        display.classic = line.display.classic;
        display.windowed = line.display.windowed;
    }
    if (line.given & GivenScale)
        display.scale = line.display.scale;
    if (line.given & GivenVsync)
        display.vsync = line.display.vsync;
    if (line.given & GivenMusic)
        music.enabled = line.music.enabled;
    if (line.given & GivenVolume)
        music.volume = line.music.volume;
}

// Returns a string literal, so the caller has nothing to free. The text is kept by hand and has to
// follow any change to the options in ApplyOption.
const char* CommandLineOptionsHelp()
{
    return "  --help            this list, and where the game keeps its files\n"
           "  --version         the game's version\n"
           "  --window          a resizable window instead of full screen (Alt+Enter or F11 switch)\n"
           "  --fullscreen      full screen at the desktop's resolution (the default)\n"
           "  --scale internal  draw at 640x480 and scale up smoothly (the default)\n"
           "  --scale native    draw at the screen's own resolution\n"
           "  --no-vsync        do not wait for the display (at most 120 pictures a second)\n"
           "  --classic         the original 640x480 display, one picture per game step\n"
           "  --no-music        no music, and no sound device opened\n"
           "  --volume N        the music's volume, from 0 to 100 (100 by default)\n"
           "  --data DIR        the game directory (holding Data/) instead of looking for it\n"
           "  --record FILE     write the keys of this run to FILE\n"
           "  --play FILE       play back the keys recorded in FILE\n";
}
