// replay_tools_test.cpp: the replay tool's key scripts, PNG pictures and state lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/snake_rules.h"
#include "replay_png.h"
#include "replay/replay_script.h"
#include "replay/replay_trace.h"

#include "stb_png.h"

namespace {

TEST(ReplayScript, ReadsCountsKeysAndComments)
{
    const std::string script =
        "# a whole-line comment\n"
        "1 Enter\n"
        "\n"
        "   30   # nothing held\n"
        "5 Left Right\n"
        "2 escape BACKSPACE a Z\r\n"
        "0 Up Down\n";
    std::vector<ReplayStep> steps;
    std::string error;
    ASSERT_TRUE(ParseReplayScript(script, steps, error)) << error;
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].frames, 1);
    EXPECT_EQ(steps[0].keys, std::vector<int>{KeyEnter});
    EXPECT_EQ(steps[1].frames, 30);
    EXPECT_TRUE(steps[1].keys.empty());
    EXPECT_EQ(steps[2].keys, (std::vector<int>{KeyLeft, KeyRight}));
    EXPECT_EQ(steps[3].keys, (std::vector<int>{KeyEscape, KeyBackspace, 'A', 'Z'}));
    EXPECT_EQ(steps[4].frames, 0);
    EXPECT_EQ(steps[4].keys, (std::vector<int>{KeyUp, KeyDown}));
}

TEST(ReplayScript, RejectsBadLinesNamingThem)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"1 Enter\nLeft 3\n", "line 2: \"Left\" is not a frame count"},
        {"-3 Left\n", "line 1: \"-3\" is not a frame count"},
        {"1.5\n", "line 1: \"1.5\" is not a frame count"},
        {"\n\n4 Space\n", "line 3: unknown key \"Space\""},
        {"4 ab\n", "line 1: unknown key \"ab\""},
        {"4 7\n", "line 1: unknown key \"7\""},
        {"99999999999999999999999 Left\n", "line 1: frame count 99999999999999999999999 is too large"},
    };
    for (const auto& c : cases) {
        std::vector<ReplayStep> steps;
        std::string error;
        EXPECT_FALSE(ParseReplayScript(c.script, steps, error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
}

// Decodes with stb_image, an independent PNG reader.
std::vector<std::uint8_t> DecodePng(const std::vector<std::uint8_t>& png, int& width, int& height)
{
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, 3);
    if (!pixels)
        return {};
    std::vector<std::uint8_t> out(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(pixels);
    return out;
}

TEST(ReplayPng, AnIndependentReaderGetsThePixelsBack)
{
    std::mt19937 random(7);
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {3, 2}, {640, 480}, {200, 1}};  // 640x480 needs many stored blocks
    for (const auto& size : sizes) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 3);
        for (auto& byte : rgb)
            byte = static_cast<std::uint8_t>(random());
        int width = 0, height = 0;
        const std::vector<std::uint8_t> decoded = DecodePng(EncodePng(size.width, size.height, rgb), width, height);
        EXPECT_EQ(width, size.width);
        EXPECT_EQ(height, size.height);
        EXPECT_TRUE(decoded == rgb) << size.width << "x" << size.height << ": " << stbi_failure_reason();
    }
}

// ImageMagick reads through libpng, which also checks every chunk's CRC and the zlib
// stream's Adler-32 that stb_image skips.
TEST(ReplayPng, LibpngAcceptsTheChecksums)
{
    std::vector<std::uint8_t> rgb(64 * 48 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
    const std::string path = ::testing::TempDir() + "replay_png_test.png";
    ASSERT_TRUE(WritePng(path, 64, 48, rgb));
    std::FILE* pipe = popen(("convert '" + path + "' rgb:- 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::uint8_t> back;
    for (int c; (c = std::fgetc(pipe)) != EOF;)
        back.push_back(static_cast<std::uint8_t>(c));
    const int status = pclose(pipe);
    if (status != 0 && back.empty())
        GTEST_SKIP() << "ImageMagick is not installed";
    EXPECT_EQ(status, 0) << std::string(back.begin(), back.end());
    EXPECT_TRUE(back == rgb);
    std::remove(path.c_str());
}

TEST(ReplayPng, RefusesAPictureOfTheWrongSize)
{
    EXPECT_TRUE(EncodePng(2, 2, std::vector<std::uint8_t>(11)).empty());
    EXPECT_TRUE(EncodePng(0, 2, {}).empty());
    EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", 1, 1, {1, 2, 3}));
}

TEST(ReplayTrace, OneLineWithNineSignificantDigits)
{
    ResetAllState();
    Flow.AppPhase = AppPhase::Running;
    Flow.Screen = Screen::Playing;
    Play.Score = 1234;
    Play.SnakeLength = 16;
    Play.HeadPosition = Vector3(-2.44929371e-16f, 0.0f, 422.0f);
    Play.Heading = 181.0f / 3.0f;
    Play.TurnPose = LeftPose;
    Play.TurnBlend = 0.02f;
    Play.GrowthCounter = 7.0f;
    Play.TrailIndex = 3000000000LL;
    Play.Apples[0].position = Vector3(-259.0f, 0.0f, 77.0f);
    Play.Apples[1].position = Vector3(34.0f, 0.0f, 130.0f);
    Play.Apples[2].position = Vector3(269.0f, 0.0f, -150.0f);
    EXPECT_EQ(ReplayStateJson(212),
              "{\"frame\":212,\"phase\":1,\"screen\":0,\"score\":1234,\"length\":16,"
              "\"x\":-2.44929371e-16,\"z\":422,\"heading\":60.3333321,\"pose\":3,"
              "\"blend\":0.0199999996,\"growth\":7,\"trail\":3000000000,"
              "\"apples\":[[-259,77],[34,130],[269,-150]]}");
}

}  // namespace
