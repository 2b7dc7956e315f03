// settings_file.cpp: the settings file's text read into the game's settings, and the
// text the game writes when there is no file.
#include "app/settings_file.h"

#include "app/platform.h"
#include "app/whole_number.h"

#include <array>
#include <cctype>
#include <sstream>

namespace {

// Turns the settings text into game settings one line at a time, and supplies the commented text
// for a new file. ParseSettings cleans each line and splits it at the first '='. ApplySetting then
// picks the setting by its lower-case name and checks the value, with KeyFromName turning key
// names into codes. A line that cannot be used adds a numbered problem and reading goes on. Extra
// keys are gathered per game key and reach the settings only after the last line.
struct NamedKey {
    const char* name;
    int code;
};

// The keys every backend reports, by the names the file uses (letters, digits, F1 to
// F12 and the keypad's digits are worked out in KeyFromName).
constexpr NamedKey kNamedKeys[] = {
    {"left", KeyLeft},   {"right", KeyRight},  {"up", KeyUp},       {"down", KeyDown},
    {"enter", KeyEnter}, {"escape", KeyEscape}, {"space", 32},       {"tab", 9},
    {"backspace", KeyBackspace}, {"insert", 45}, {"delete", 46},     {"home", 36},
    {"end", 35},         {"pageup", 33},       {"pagedown", 34},    {"shift", 16},
    {"ctrl", 17},
};

struct GameKeySetting {
    const char* key;  // the setting's name
    int gameKey;
};

// A row's index is also its index in `extras`, so the order here is the order in which
// ParseSettings hands over the extra keys. Names must be lower case, because the key they are
// compared with has been lowered.
constexpr GameKeySetting kGameKeys[] = {
    {"key_left", KeyLeft}, {"key_right", KeyRight}, {"key_up", KeyUp},
    {"key_down", KeyDown}, {"key_enter", KeyEnter}, {"key_escape", KeyEscape},
};

std::string Lower(std::string text)
{
    // The cast matters for bytes above 127, as in UTF-8 text: where char is signed they are
    // negative, and std::tolower is undefined for those.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips spaces and tabs only. For "  on " the first kept index is 2 and the last is 3, so two
// characters are taken; text that is all blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Expects a value already in lower case. On anything but the two words it returns false and leaves
// `on` as it was.
bool ReadSwitch(const std::string& value, bool& on)
{
    if (value == "on" || value == "off") {
        on = value == "on";
        return true;
    }
    return false;
}

bool ReadWindowSize(const std::string& value, DisplaySettings& display)
{
    if (value == "auto") {
        // Zero stands for "not chosen": CreateDisplayWindow then works the size out from the
        // desktop.
        display.windowWidth = 0;
        display.windowHeight = 0;
        return true;
    }
    // "1280x720" splits at index 4 into "1280" and "720". Both halves are read into locals first,
    // so a bad height does not leave a new width behind in `display`.
    const std::size_t x = value.find('x');
    int width = 0, height = 0;
    if (x == std::string::npos || !ReadWholeNumber(value.substr(0, x), 320, 16384, width) ||
        !ReadWholeNumber(value.substr(x + 1), 240, 16384, height))
        return false;
    display.windowWidth = width;
    display.windowHeight = height;
    return true;
}

// The extra keys named in `value` for `gameKey`; an empty string when they are all
// known, else the first unknown name.
std::string ReadKeys(const std::string& value, int gameKey, std::vector<int>& extras)
{
    std::istringstream names(value);
    std::string name;
    std::vector<int> read;
    while (names >> name) {
        const int code = KeyFromName(name);
        if (code == 0)
            return name;
        // With "Left A" for key_left, Left is skipped and only 65, the code of 'A', is kept.
        if (code != gameKey)  // the key's own key always counts
            read.push_back(code);
    }
    // Replaces the list rather than adding to it, so a later line for the same game key wins and
    // an empty value clears it. An unknown name returns before this point and leaves the earlier
    // list intact.
    extras = read;
    return "";
}

// Applies one "key = value" line; an empty string, or why it could not.
std::string ApplySetting(const std::string& key, const std::string& rawValue, GameSettings& settings,
                         std::array<std::vector<int>, std::size(kGameKeys)>& extras)
{
    // The lowered copy serves the fixed words. ReadKeys gets the raw value, so that an unknown
    // name is quoted back as the player typed it.
    const std::string value = Lower(rawValue);
    DisplaySettings& display = settings.display;
    if (key == "display") {
        if (value != "fullscreen" && value != "window" && value != "classic")
            return "display must be fullscreen, window or classic";
        // Both flags are written each time, so a second display line fully overrides the first;
        // fullscreen is the case where both are false.
        display.classic = value == "classic";
        display.windowed = value == "window";
    } else if (key == "window_size") {
        if (!ReadWindowSize(value, display))
            return "window_size must be auto or WIDTHxHEIGHT, at least 320x240";
    } else if (key == "vsync") {
        if (!ReadSwitch(value, display.vsync))
            return "vsync must be on or off";
    } else if (key == "smooth_frames") {
        if (!ReadSwitch(value, display.smooth))
            return "smooth_frames must be on or off";
    } else if (key == "resolution") {
        if (value != "internal" && value != "native")
            return "resolution must be internal or native";
        display.scale = value == "native" ? PictureScale::Native : PictureScale::Internal;
    } else if (key == "music") {
        if (!ReadSwitch(value, settings.music.enabled))
            return "music must be on or off";
    } else if (key == "volume") {
        if (!ReadWholeNumber(value, 0, 100, settings.music.volume))
            return "volume must be a whole number from 0 to 100";
    } else {
        // Any other name is looked for among the game keys, and is unknown only when no row
        // matches.
        for (std::size_t i = 0; i < std::size(kGameKeys); ++i) {
            if (key != kGameKeys[i].key)
                continue;
            const std::string unknown = ReadKeys(rawValue, kGameKeys[i].gameKey, extras[i]);
            return unknown.empty() ? "" : key + ": no key is called \"" + unknown + "\"";
        }
        return "unknown setting \"" + key + "\"";
    }
    return "";
}

}  // namespace

// Case does not matter, and 0 means no such key. The codes must agree with those VirtualKeyFromSdl
// reports, or a key named in the file would not match the one pressed.
int KeyFromName(const std::string& name)
{
    const std::string lower = Lower(name);
    // Tested before the function keys, so "f" alone is the letter.
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0])))
        return std::toupper(static_cast<unsigned char>(lower[0]));  // 'A'..'Z', '0'..'9'
    int number = 0;
    // "f12" gives 111 + 12 = 123, as VirtualKeyFromSdl does for that key. An empty name is
    // harmless here: lower[0] is then the terminating null, and the lookup ends in 0.
    if (lower[0] == 'f' && ReadWholeNumber(lower.substr(1), 1, 12, number))
        return 111 + number;
    // "keypad5" leaves "5" after the six letters and gives 101.
    if (lower.rfind("keypad", 0) == 0 && ReadWholeNumber(lower.substr(6), 0, 9, number))
        return 96 + number;
    for (const NamedKey& key : kNamedKeys) {
        if (lower == key.name)
            return key.code;
    }
    return 0;
}

SettingsRead ParseSettings(const std::string& text)
{
    SettingsRead read;
    std::array<std::vector<int>, std::size(kGameKeys)> extras;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a problem is the line's place in
    // the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // A byte-order mark (Notepad) and CR LF line ends are Windows', not the player's.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A '#' cuts the line wherever it stands, even inside a value. Without one, find gives
        // npos and substr keeps the whole line.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const std::size_t equals = line.find('=');
        // The key ends up empty both when there is no '=' and when nothing stands before it.
        // Either way the line is refused below, so `equals` is a real position by the time the
        // value is cut out.
        const std::string key = equals == std::string::npos ? "" : Lower(Trim(line.substr(0, equals)));
        if (key.empty()) {
            read.problems.push_back({number, "not a \"key = value\" line"});
            continue;
        }
        const std::string why = ApplySetting(key, Trim(line.substr(equals + 1)), read.settings, extras);
        if (!why.empty())
            read.problems.push_back({number, why});
    }
    // Done after the last line because a later line may still replace a list. With key_up = W
    // followed by key_left = A, the pair for Left still comes first.
    for (std::size_t i = 0; i < std::size(kGameKeys); ++i) {
        for (const int extra : extras[i])
            read.settings.keys.push_back({kGameKeys[i].gameKey, extra});
    }
    return read;
}

// Has to stay in step with ApplySetting, which reads these lines back. The key lines name just
// each game key's own key, which ReadKeys drops, so this text adds no extra keys.
std::string DefaultSettingsText()
{
    return "# norvex settings, written with the defaults the first time the game ran.\n"
           "# Lines are \"key = value\"; '#' starts a comment. The command line wins over this\n"
           "# file. A line the game cannot read is reported at start (on Linux on stderr, on\n"
           "# Windows in norvex.log) and that setting keeps its default.\n"
           "\n"
           "# How the game shows itself: fullscreen (at the desktop's resolution), window (a\n"
           "# resizable window) or classic (the original 640x480 display, one picture per step).\n"
           "display = fullscreen\n"
           "\n"
           "# The window's size in pixels as WIDTHxHEIGHT (at least 320x240), or auto: twice\n"
           "# 640x480 where that fits the desktop, else the largest multiple of it that does.\n"
           "window_size = auto\n"
           "\n"
           "# Wait for the display's refresh before showing a picture: on or off.\n"
           "vsync = on\n"
           "\n"
           "# Pictures blended between the game's steps (on), or one picture per step (off).\n"
           "smooth_frames = on\n"
           "\n"
           "# Where the scene is drawn: internal (at 640x480, then scaled up smoothly) or\n"
           "# native (at the window's own resolution).\n"
           "resolution = internal\n"
           "\n"
           "# Music: on, or off for no sound device at all.\n"
           "music = on\n"
           "\n"
           "# The music's volume, from 0 (silent) to 100.\n"
           "volume = 100\n"
           "\n"
           "# Keys that work as the game's keys too, separated by spaces (key_left = Left A\n"
           "# steers left with A as well); each game key's own key always works. Names: A to Z,\n"
           "# 0 to 9, F1 to F12, Keypad0 to Keypad9, Left, Right, Up, Down, Enter, Escape,\n"
           "# Space, Tab, Backspace, Insert, Delete, Home, End, PageUp, PageDown, Shift, Ctrl.\n"
           "key_left = Left\n"
           "key_right = Right\n"
           "key_up = Up\n"
           "key_down = Down\n"
           "key_enter = Enter\n"
           "key_escape = Escape\n";
}
