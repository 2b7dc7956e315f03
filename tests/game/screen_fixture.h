// screen_fixture.h: runs the menu and highscore screens frame by frame on the headless
// platform, inside a fresh temporary working directory with a "Data" directory.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/highscore_screen.h"
#include "game/main_menu.h"
#include "game/snake_rules.h"
#include "image/texture_table.h"
#include "model/model.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills dir/Data with the staged game's data, linked file by file, all but the highscore
// table, so that a test can write a table of its own. False when nothing is staged.
inline bool LinkStagedGameData(const std::filesystem::path& game, const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    fs::create_directory(dir / "Data");
    if (!fs::exists(game / "Data"))
        return false;
    for (const auto& entry : fs::directory_iterator(game / "Data"))
        if (entry.path().filename() != "unit.3ds")
            fs::create_symlink(entry.path(), dir / "Data" / entry.path().filename());
    return true;
}

// Twenty lines of a table as the game writes it, from (name, score) pairs.
inline std::string TableText(std::initializer_list<std::pair<const char*, int>> entries)
{
    std::string text;
    for (const auto& e : entries)
        text += std::string(e.first) + "\n" + std::to_string(e.second) + "\n";
    return text;
}

// A full table, 1000 down to 100 in steps of 100.
inline std::string StandardTable()
{
    return TableText({{"anna", 1000}, {"bert", 900}, {"cecil", 800}, {"dora", 700}, {"emil", 600},
                      {"fred", 500}, {"gus", 400}, {"hilda", 300}, {"ivo", 200}, {"jan", 100}});
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/norvex-screen-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        std::filesystem::create_directory("Data");

        HeadlessReset();
        ResetAllState();
        CreateGameWindow("norvex", HeadlessWidth, HeadlessHeight);
        ASSERT_TRUE(HeadlessWindowOpen());
        Flow.AppPhase = AppPhase::Running;
    }

    void TearDown() override
    {
        std::filesystem::current_path(old_cwd_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // One running frame of 30 ms (a FrameStep of about 1) through the frame driver.
    static void Frame(std::uint32_t ms = 30)
    {
        HeadlessAdvanceClock(ms);
        RunFrame();
        HeadlessSwap();
    }

    // Holds exactly these keys for one frame (every other key up).
    static void FrameWith(std::initializer_list<int> keys)
    {
        Shell.KeyTable = {};
        for (int key : keys)
            HeadlessSetKey(key, true);
        Frame();
    }

    std::string dir_;
    std::filesystem::path old_cwd_;
};
