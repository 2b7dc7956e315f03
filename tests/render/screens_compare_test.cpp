// screens_compare_test.cpp: the game's own screens drawn by both renderers agree.
//
// norvex-tool replays the screenshot game (menu, a game round the first pillar with the
// chrome, the glow and the fog of the arena, the highscore table) once per renderer on
// freshly built data, and the frames are compared.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/stb_png.h"
#include "render/picture_diff.h"

namespace {

std::vector<std::uint8_t> LoadPng(const std::string& path)
{
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    if (!data)
        return {};
    std::vector<std::uint8_t> rgb(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(data);
    return rgb;
}

int RunShell(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScreensCompare, EveryScreenOfAGameLooksTheSameOnGles2)
{
    char pattern[] = "/tmp/norvex-screens-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    ASSERT_EQ(RunShell(std::string(NORVEX_DATABUILD) + " " + dir + " > /dev/null"), 0);

    struct Shot {
        const char* name;
        int frame;
    };
    const Shot shots[] = {{"menu", 8}, {"play_start", 35}, {"play_pillar", 80}, {"highscores", 110}};
    for (const char* renderer : {"gl11", "gles2"}) {
        std::string command = "cd " + dir + " && timeout -k 5 120 " + NORVEX_TOOL + " replay " +
                              NORVEX_SCREENSHOT_SCRIPT + " --renderer " + renderer;
        for (const Shot& shot : shots)
            command += " --shot " + std::to_string(shot.frame) + ":" + dir + "/" + shot.name + "-" + renderer + ".png";
        ASSERT_EQ(RunShell(command + " > /dev/null"), 0) << command;
    }
    for (const Shot& shot : shots) {
        const auto classic = LoadPng(dir + "/" + shot.name + "-gl11.png");
        const auto gles2 = LoadPng(dir + "/" + shot.name + "-gles2.png");
        ASSERT_FALSE(classic.empty()) << shot.name;
        EXPECT_GE(PixelsUnlikeCorner(classic), 20000u) << shot.name << " shows too little to compare";
        const PictureDiff diff = ComparePictures(classic, gles2);
        EXPECT_TRUE(CloseEnough(diff)) << shot.name << ": mean " << diff.meanLevels << " levels, "
                                       << diff.farShare * 100 << "% of pixels more than 8 off; pictures kept in "
                                       << dir;
    }
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

}  // namespace
