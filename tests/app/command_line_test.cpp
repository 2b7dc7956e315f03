// command_line_test.cpp: the game's options read into the record, and the command line
// winning over settings from elsewhere.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Puts a program name in front, as main receives it. No null pointer follows the last argument, so
// the count is all that tells the parser where the list ends.
CommandLine Parse(const std::vector<const char*>& args)
{
    std::vector<const char*> argv{"norvex"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The arguments as one text, to tell in a failure message which row of a table went wrong.
std::string Joined(const std::vector<const char*>& args)
{
    std::string line;
    for (const char* a : args)
        line += std::string(a) + " ";
    return line;
}

TEST(CommandLine, DisplayAndMusicOptions)
{
    struct Case {
        std::vector<const char*> args;
        bool classic, windowed, native, vsync, music;
        int volume;
        // Which options were named, whatever their values: "--volume=100" leaves the volume at its
        // default of 100 but still sets GivenVolume. ApplyCommandLine needs that difference.
        unsigned given;
    };
    // The empty row fixes the defaults: full screen, internal scale, vsync and music on, volume
    // 100. The other rows differ from it just where their options say so. "040" is read as decimal
    // 40, not as octal.
    const Case cases[] = {
        {{}, false, false, false, true, true, 100, 0},
        {{"--window"}, false, true, false, true, true, 100, GivenDisplayMode},
        {{"--window", "--fullscreen"}, false, false, false, true, true, 100, GivenDisplayMode},
        {{"--classic"}, true, false, false, true, true, 100, GivenDisplayMode},
        // One display mode: the last one named wins, as in the settings file.
        {{"--classic", "--window"}, false, true, false, true, true, 100, GivenDisplayMode},
        {{"--window", "--classic"}, true, false, false, true, true, 100, GivenDisplayMode},
        {{"--scale", "native"}, false, false, true, true, true, 100, GivenScale},
        {{"--scale=native", "--scale", "internal"}, false, false, false, true, true, 100, GivenScale},
        {{"--no-vsync", "--window"}, false, true, false, false, true, 100, GivenDisplayMode | GivenVsync},
        {{"--no-music"}, false, false, false, true, false, 100, GivenMusic},
        {{"--volume", "0"}, false, false, false, true, true, 0, GivenVolume},
        {{"--volume=100"}, false, false, false, true, true, 100, GivenVolume},
        {{"--volume", "7", "--no-music"}, false, false, false, true, false, 7, GivenVolume | GivenMusic},
        {{"--volume", "040"}, false, false, false, true, true, 40, GivenVolume},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.args);
        const std::string text = Joined(c.args);
        // Stops at a refused line, since the fields of a record with an error say nothing about
        // the options.
        ASSERT_EQ(line.error, "") << text;
        EXPECT_EQ(line.display.classic, c.classic) << text;
        EXPECT_EQ(line.display.windowed, c.windowed) << text;
        EXPECT_EQ(line.display.scale == PictureScale::Native, c.native) << text;
        EXPECT_EQ(line.display.vsync, c.vsync) << text;
        EXPECT_EQ(line.music.enabled, c.music) << text;
        EXPECT_EQ(line.music.volume, c.volume) << text;
        // Compared as a whole, so a bit set for an option that was not on the line fails too.
        EXPECT_EQ(line.given, c.given) << text;
        EXPECT_FALSE(line.help || line.version) << text;
    }
}

TEST(CommandLine, FilesHelpAndVersion)
{
    // Both ways to give a value on one line: as the next argument and after an equals sign.
    const CommandLine record = Parse({"--record", "run.keys", "--data=/opt/norvex"});
    ASSERT_EQ(record.error, "");
    EXPECT_EQ(record.recordPath, "run.keys");
    EXPECT_EQ(record.playPath, "");
    EXPECT_EQ(record.dataDirectory, "/opt/norvex");

    // A value is taken whole, even one that looks like an option.
    const CommandLine play = Parse({"--play", "--window"});
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(play.playPath, "--window");
    // Still false, so the word was used up as the file name and not read a second time as an
    // option.
    EXPECT_FALSE(play.display.windowed);

    // An option before --help is accepted and does not keep help from being set.
    const CommandLine help = Parse({"--window", "--help"});
    EXPECT_TRUE(help.help);
    EXPECT_FALSE(help.version);
    EXPECT_TRUE(Parse({"--version"}).version);
}

TEST(CommandLine, RefusedWithOneLineSayingWhy)
{
    struct Case {
        std::vector<const char*> args;
        // Looked for anywhere in the reason, so the rest of the wording is free to change.
        const char* mentions;  // the reason names what was wrong
    };
    // Where there is a bad value the reason must show it; where the value is missing or empty it
    // must show the option. The eleven-digit volume is too large for a 32-bit int and has to be
    // refused, not wrapped into range. Recording and playing exclude each other in either order,
    // and the reason must name at least the later one.
    const Case cases[] = {
        {{"--windowed"}, "--windowed"},
        {{"--window", "extra"}, "extra"},
        {{"-w"}, "-w"},
        {{"--scale"}, "--scale"},
        {{"--scale", "huge"}, "huge"},
        {{"--volume"}, "--volume"},
        {{"--volume", "101"}, "101"},
        {{"--volume", "-1"}, "-1"},
        {{"--volume", "50%"}, "50%"},
        {{"--volume", "2.5"}, "2.5"},
        {{"--volume="}, "--volume"},
        {{"--volume", "99999999999"}, "99999999999"},
        {{"--data"}, "--data"},
        {{"--data="}, "--data"},
        {{"--record"}, "--record"},
        {{"--play", ""}, "--play"},
        {{"--no-music=yes"}, "--no-music"},
        {{"--record", "a.keys", "--play", "b.keys"}, "--play"},
        {{"--play", "b.keys", "--record", "a.keys"}, "--record"},
        // Help does not excuse a mistake elsewhere on the line.
        {{"--help", "--bogus"}, "--bogus"},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.args);
        const std::string text = Joined(c.args);
        // This also catches a line wrongly accepted: its empty error contains none of the texts.
        EXPECT_NE(line.error.find(c.mentions), std::string::npos) << text << "-> " << line.error;
        EXPECT_EQ(line.error.find('\n'), std::string::npos) << text;
    }
}

// Mode, scale, vsync, music and volume all start away from the parser's defaults, so a default
// copied over a setting would show. The three calls build on each other: each starts from the
// settings the one before it left.
TEST(CommandLine, WinsOverTheSettingsFileOnlyWhereGiven)
{
    DisplaySettings display;
    display.windowed = true;
    display.scale = PictureScale::Native;
    display.vsync = false;
    display.smooth = false;
    display.windowWidth = 800;
    display.windowHeight = 600;
    MusicSettings music;
    music.enabled = false;
    music.volume = 30;

    // Nothing was given, so the defaults that fill this record must not reach the settings.
    ApplyCommandLine(Parse({}), display, music);
    EXPECT_TRUE(display.windowed);
    EXPECT_EQ(display.scale, PictureScale::Native);
    EXPECT_FALSE(display.vsync);
    EXPECT_FALSE(music.enabled);
    EXPECT_EQ(music.volume, 30);

    // The display mode is replaced as one choice, so --classic also turns windowed off. A volume
    // on its own does not switch the music back on.
    ApplyCommandLine(Parse({"--classic", "--scale", "internal", "--volume", "80"}), display, music);
    EXPECT_TRUE(display.classic);
    EXPECT_FALSE(display.windowed);
    EXPECT_EQ(display.scale, PictureScale::Internal);
    EXPECT_FALSE(display.vsync);
    EXPECT_FALSE(display.smooth);
    EXPECT_EQ(display.windowWidth, 800);
    EXPECT_FALSE(music.enabled);
    EXPECT_EQ(music.volume, 80);

    // Full screen has no flag of its own: it is classic and windowed both false, so the classic
    // mode from the call before must be cleared.
    ApplyCommandLine(Parse({"--fullscreen", "--no-music"}), display, music);
    EXPECT_FALSE(display.classic);
    EXPECT_FALSE(display.windowed);
    EXPECT_FALSE(music.enabled);
}

TEST(CommandLine, EveryHelpLineIsAnOptionTheParserTakes)
{
    // The manual page is held to this list, so the list must not drift from the parser.
    std::istringstream help(CommandLineOptionsHelp());
    std::string row;
    int rows = 0;
    while (std::getline(help, row)) {
        // Splits at blanks, so the second word is either the option's value or the first word of
        // its description.
        std::istringstream words(row);
        std::string option, value;
        words >> option >> value;
        // Searching backwards from position 0 can match just at the start of the word, which makes
        // this a test for the prefix.
        ASSERT_EQ(option.rfind("--", 0), 0u) << row;
        std::vector<const char*> args{option.c_str()};
        // Placeholders get a value the parser can take: 5 for N, x for DIR or FILE. The two scale
        // names stand for themselves.
        const std::string sample = value == "N" ? "5" : value == "DIR" || value == "FILE" ? "x" : value;
        // Any other second word belongs to the description and is left out. A new kind of
        // placeholder in the help has to be added to this list, or its option is tried without a
        // value.
        if (value == "N" || value == "DIR" || value == "FILE" || value == "internal" || value == "native")
            args.push_back(sample.c_str());
        EXPECT_EQ(Parse(args).error, "") << row;
        ++rows;
    }
    // With an empty help text the loop would check nothing and the test would pass.
    EXPECT_GT(rows, 0);
}

}  // namespace
