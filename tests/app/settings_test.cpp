// settings_test.cpp: the settings file: every kind of line read by the pure parser, and
// the file on a real disk (the first run's file, unreadable lines, unwritable places).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform.h"
#include "app/settings_store.h"

// Found by the comparisons of binding lists, so beside KeyBinding, outside the unnamed
// namespace.
bool operator==(const KeyBinding& a, const KeyBinding& b)
{
    // Comparing two vectors uses this pair by pair, so binding lists are equal only when they hold
    // the same pairs in the same order.
    return a.gameKey == b.gameKey && a.extraKey == b.extraKey;
}

namespace {

namespace fs = std::filesystem;

// Compares the settings field by field. A new setting has to be added here as well, or the tests
// that rely on this would pass even when it was read wrongly.
bool SameSettings(const GameSettings& a, const GameSettings& b)
{
    const DisplaySettings& x = a.display;
    const DisplaySettings& y = b.display;
    return x.classic == y.classic && x.windowed == y.windowed && x.windowWidth == y.windowWidth &&
           x.windowHeight == y.windowHeight && x.scale == y.scale && x.vsync == y.vsync && x.smooth == y.smooth &&
           a.music.enabled == b.music.enabled && a.music.volume == b.music.volume && a.keys == b.keys;
}

// Each text is parsed from fresh defaults, and its check looks at just the values that the text
// should change. Where a setting appears twice the later line wins: 800x600 followed by auto ends
// with a width of 0.
TEST(SettingsFile, GoodLines)
{
    using Check = std::function<bool(const GameSettings&)>;
    const struct {
        const char* text;
        Check check;
    } cases[] = {
        {"display = window", [](const GameSettings& s) { return s.display.windowed && !s.display.classic; }},
        {"display = classic", [](const GameSettings& s) { return s.display.classic && !s.display.windowed; }},
        {"display = window\ndisplay = fullscreen", [](const GameSettings& s) { return !s.display.windowed; }},
        {"window_size = 1024x768",
         [](const GameSettings& s) { return s.display.windowWidth == 1024 && s.display.windowHeight == 768; }},
        {"window_size = 320x240", [](const GameSettings& s) { return s.display.windowWidth == 320; }},
        {"window_size = 800x600\nwindow_size = auto", [](const GameSettings& s) { return s.display.windowWidth == 0; }},
        {"vsync = off", [](const GameSettings& s) { return !s.display.vsync; }},
        {"smooth_frames = off", [](const GameSettings& s) { return !s.display.smooth; }},
        {"resolution = native", [](const GameSettings& s) { return s.display.scale == PictureScale::Native; }},
        {"music = off", [](const GameSettings& s) { return !s.music.enabled; }},
        {"volume = 0", [](const GameSettings& s) { return s.music.volume == 0; }},
        {"volume = 55", [](const GameSettings& s) { return s.music.volume == 55; }},
        // Spacing, case, comments after a value and Windows' line ends mean nothing.
        {"  VSync=OFF   # quieter\r\n", [](const GameSettings& s) { return !s.display.vsync; }},
        {"\xEF\xBB\xBFmusic = off\r\nvolume = 10\r\n",
         [](const GameSettings& s) { return !s.music.enabled && s.music.volume == 10; }},
        {"key_left = Left A", [](const GameSettings& s) { return s.keys == std::vector<KeyBinding>{{KeyLeft, 'A'}}; }},
        {"key_left = a d\nkey_right = Keypad6 F5",
         [](const GameSettings& s) {
             // Keypad6 is 96 + 6 = 102 and F5 is 111 + 5 = 116. Lower-case a and d are stored as
             // 'A' and 'D', and the pairs follow the order of the file.
             return s.keys == std::vector<KeyBinding>{{KeyLeft, 'A'}, {KeyLeft, 'D'}, {KeyRight, 102}, {KeyRight, 116}};
         }},
        {"key_enter = space Enter\nkey_escape = BackSpace 0",
         [](const GameSettings& s) {
             // Enter named as a key for key_enter adds no pair, since a game key already answers
             // to itself. Only Space (32) is left from that line.
             return s.keys == std::vector<KeyBinding>{{KeyEnter, 32}, {KeyEscape, KeyBackspace}, {KeyEscape, '0'}};
         }},
        // A later line for the same key replaces the earlier one's keys.
        {"key_up = W\nkey_up = Up", [](const GameSettings& s) { return s.keys.empty(); }},
    };
    for (const auto& c : cases) {
        const SettingsRead read = ParseSettings(c.text);
        // A good line must give no complaint at all, even if its value came out right.
        EXPECT_TRUE(read.problems.empty()) << c.text << ": " << (read.problems.empty() ? "" : read.problems[0].why);
        EXPECT_TRUE(c.check(read.settings)) << c.text;
    }
}

TEST(SettingsFile, UnreadableLinesAreReportedAndKeepTheDefault)
{
    // The limits show in pairs with the good lines: volume 100 is the top of the range, so 101
    // fails, and 320x240 is an accepted size where 100x100 is not. The value 99999999999 does not
    // fit in 32 bits and has to be refused, not cut down to something in range.
    const struct {
        const char* line;
        const char* why;  // part of the reason given
    } cases[] = {
        {"vsync = maybe", "vsync must be on or off"},
        {"vsync =", "vsync must be on or off"},
        {"vsync", "key = value"},
        {"= on", "key = value"},
        {"display = windowed", "display must be fullscreen, window or classic"},
        {"smooth_frames = 1", "smooth_frames must be on or off"},
        {"resolution = 4k", "resolution must be internal or native"},
        {"music = loud", "music must be on or off"},
        {"volume = 101", "volume must be a whole number from 0 to 100"},
        {"volume = -5", "volume"},
        {"volume = 50%", "volume"},
        {"volume = 99999999999", "volume"},
        {"window_size = 1024", "window_size must be auto or WIDTHxHEIGHT"},
        {"window_size = 100x100", "window_size"},
        {"window_size = 800x", "window_size"},
        {"window_size = 800x600x2", "window_size"},
        {"key_left = Left Foo", "key_left: no key is called \"Foo\""},
        {"key_left = Alt", "no key is called \"Alt\""},
        {"key_jump = Space", "unknown setting \"key_jump\""},
        {"fullscreen = on", "unknown setting \"fullscreen\""},
    };
    for (const auto& c : cases) {
        // The bad line is the third, between good ones that must still count.
        const std::string text = std::string("# a comment\nvolume = 30\n") + c.line + "\nmusic = off\n";
        const SettingsRead read = ParseSettings(text);
        // This has to be an ASSERT, because the lines below index problems[0].
        ASSERT_EQ(read.problems.size(), 1u) << c.line;
        // Lines count from 1 and comment lines count too: the comment is 1, the volume line is 2
        // and the bad line is 3.
        EXPECT_EQ(read.problems[0].line, 3) << c.line;
        EXPECT_NE(read.problems[0].why.find(c.why), std::string::npos) << c.line << " -> " << read.problems[0].why;
        GameSettings expected;
        expected.music.volume = 30;
        expected.music.enabled = false;
        EXPECT_TRUE(SameSettings(read.settings, expected)) << c.line;
    }
}

// The text written for a new player and the defaults in GameSettings must agree. Parsing the text
// and comparing the result with a fresh GameSettings catches a change made to one but not the
// other.
TEST(SettingsFile, TheFirstRunFileIsTheDefaultsWithACommentPerSetting)
{
    const std::string text = DefaultSettingsText();
    const SettingsRead read = ParseSettings(text);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_TRUE(SameSettings(read.settings, GameSettings{}));

    std::istringstream lines(text);
    std::string line, previous;
    std::vector<std::string> keys;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] != '#') {
            // The name runs up to the first space, so a setting line has to be written with a
            // space before its equals sign.
            keys.push_back(line.substr(0, line.find(' ')));
            // The game's keys share one comment.
            const bool keyAfterKey = line.rfind("key_", 0) == 0 && previous.rfind("key_", 0) == 0;
            // Calling rfind with position 0 tests for a prefix. The comment must be on the line
            // directly above, so a blank line between it and its setting fails. The first key line
            // still needs a comment, because the line before it is not a key.
            EXPECT_TRUE(previous.rfind("#", 0) == 0 || keyAfterKey) << "no comment above " << line;
        }
        previous = line;
    }
    // The order counts as well as the names. A setting added to the default text must be added to
    // this list in the same place.
    const std::vector<std::string> every = {"display",       "window_size", "vsync",     "smooth_frames", "resolution",
                                            "music",         "volume",      "key_left",  "key_right",     "key_up",
                                            "key_down",      "key_enter",   "key_escape"};
    EXPECT_EQ(keys, every);
}

// An unknown name gives 0, which is also the answer just past each range: F0 and F13 around F1 to
// F12, and Keypad10 after Keypad9. Upper and lower case are treated alike.
TEST(SettingsFile, KeyNames)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"A", 'A'},     {"z", 'Z'},     {"7", '7'},          {"F1", 112},        {"f12", 123},     {"F13", 0},
        {"F0", 0},      {"Keypad0", 96}, {"keypad9", 105},   {"Keypad10", 0},    {"Left", KeyLeft}, {"ESCAPE", KeyEscape},
        {"PageDown", 34}, {"Ctrl", 17}, {"", 0},             {"AA", 0},          {"-", 0},          {"Alt", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyFromName(c.name), c.code) << c.name;
}

class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time out of each other's folder. Ids
        // are reused, so anything already there is removed first.
        root_ = fs::path(testing::TempDir()) / ("norvex_settings_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        Logged().clear();
        // The lambda captures nothing and reaches the list through the static Logged().
        SetLogSink([](const char* line) { Logged().push_back(line); });
    }
    void TearDown() override
    {
        // The sink is global, so it is taken out here to keep later tests from logging into this
        // fixture's list.
        SetLogSink(nullptr);
        fs::remove_all(root_);
    }
    // The list lives as long as the process and is shared by the fixture's tests, which is why
    // SetUp empties it.
    static std::vector<std::string>& Logged()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    // Binary mode keeps line ends as they are on disk, so files can be compared byte for byte. A
    // file that cannot be opened reads as an empty string.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path root_;
};

TEST_F(SettingsStoreTest, FirstRunWritesTheDefaultsThenReadsThemBack)
{
    const fs::path dir = root_ / "config" / "norvex";  // neither folder exists yet
    const GameSettings first = LoadPlayerSettings(dir.string());
    EXPECT_TRUE(SameSettings(first, GameSettings{}));
    ASSERT_TRUE(fs::is_regular_file(dir / "norvex.ini"));
    EXPECT_EQ(Read(dir / "norvex.ini"), DefaultSettingsText());
    // Exactly one entry is allowed in the folder, so a temporary file left over from writing would
    // fail here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "something left beside the file";

    // The second load finds the file that the first one wrote. The empty log afterwards covers
    // both loads, so neither creating the file nor reading it back may print anything.
    const GameSettings again = LoadPlayerSettings(dir.string());
    EXPECT_TRUE(SameSettings(again, GameSettings{}));
    EXPECT_TRUE(Logged().empty()) << Logged()[0];
}

TEST_F(SettingsStoreTest, AFileWithABadLineIsReportedUsedAndNeverRewritten)
{
    const fs::path dir = root_ / "norvex";
    fs::create_directories(dir);
    // Two good lines and two bad ones: "sometimes" is no value for vsync, and "smooth" is no
    // setting, the real name being smooth_frames.
    const std::string text = "volume = 20\nkey_left = Left A\nvsync = sometimes\nsmooth = off\n";
    std::ofstream(dir / "norvex.ini", std::ios::binary) << text;

    const GameSettings settings = LoadPlayerSettings(dir.string());
    EXPECT_EQ(settings.music.volume, 20);
    EXPECT_TRUE(settings.display.vsync);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(settings.keys, (std::vector<KeyBinding>{{KeyLeft, 'A'}}));
    const std::string path = (dir / "norvex.ini").string();
    ASSERT_EQ(Logged().size(), 2u);
    // Each problem is logged as path, line number and reason, in file order.
    EXPECT_EQ(Logged()[0], path + ":3: vsync must be on or off");
    EXPECT_EQ(Logged()[1], path + ":4: unknown setting \"smooth\"");
    // The player's own text must survive byte for byte, mistakes included. Only a missing file is
    // filled with the defaults.
    EXPECT_EQ(Read(dir / "norvex.ini"), text);
}

TEST_F(SettingsStoreTest, NowhereToWriteOrReadGivesTheDefaultsAndAtMostOneLine)
{
    // A file where the settings folder should be: the folder cannot be made.
    std::ofstream(root_ / "blocker") << "x";
    // A folder the game cannot create files in, whoever runs the tests.
    const std::string proc = "/proc/self";
    // A folder where the file should be.
    fs::create_directories(root_ / "odd" / "norvex.ini");
    const std::string places[] = {(root_ / "blocker" / "norvex").string(), proc, (root_ / "odd").string(), ""};
    for (const std::string& place : places) {
        // The limit of one line holds for each place separately, so the log is emptied before
        // every load.
        Logged().clear();
        const GameSettings settings = LoadPlayerSettings(place);
        EXPECT_TRUE(SameSettings(settings, GameSettings{})) << place;
        EXPECT_LE(Logged().size(), 1u) << place;
    }
    // The folder standing where the file belongs must be left there, not removed to make room.
    EXPECT_TRUE(fs::is_directory(root_ / "odd" / "norvex.ini"));
    EXPECT_FALSE(fs::exists("/proc/self/norvex.ini"));
}

}  // namespace
