// replay_tools_test.cpp: the replay tool's key scripts and state lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/snake_rules.h"
#include "replay/replay_script.h"
#include "replay/replay_trace.h"

namespace {

// Checks both ends of a replay without running a game: the text that goes in as a key script and
// the JSON line that comes out for a frame. The parser tests feed strings to ParseReplayScript and
// compare the steps or the exact error message. The trace test fills the global Flow and Play
// state by hand and compares the whole formatted line.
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
    // Seven lines give five steps: the comment line and the blank line add none, while the line
    // with a count of 0 is kept.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].frames, 1);
    EXPECT_EQ(steps[0].keys, std::vector<int>{KeyEnter});
    EXPECT_EQ(steps[1].frames, 30);
    EXPECT_TRUE(steps[1].keys.empty());
    EXPECT_EQ(steps[2].keys, (std::vector<int>{KeyLeft, KeyRight}));
    // Key names match in either case, letters become their capital codes, and the carriage return
    // does not stick to the last key.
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

TEST(ReplayTrace, OneLineWithNineSignificantDigits)
{
    // Flow and Play are globals shared by the tests in this program, so leftovers must be cleared
    // before the fields are set.
    ResetAllState();
    Flow.AppPhase = AppPhase::Running;
    Flow.Screen = Screen::Playing;
    Play.Score = 1234;
    Play.SnakeLength = 16;
    Play.HeadPosition = Vector3(-2.44929371e-16f, 0.0f, 422.0f);
    // 181/3 has no exact float value; nine significant digits are enough to tell any two floats
    // apart, hence 60.3333321.
    Play.Heading = 181.0f / 3.0f;
    Play.TurnPose = LeftPose;
    Play.TurnBlend = 0.02f;
    Play.GrowthCounter = 7.0f;
    // Larger than 2147483647, so a 32-bit trail index would not print correctly.
    Play.TrailIndex = 3000000000LL;
    Play.Apples[0].position = Vector3(-259.0f, 0.0f, 77.0f);
    Play.Apples[1].position = Vector3(34.0f, 0.0f, 130.0f);
    Play.Apples[2].position = Vector3(269.0f, 0.0f, -150.0f);
    // The frame number comes from the argument, not from the state. Whole floats print without a
    // decimal point, and the y coordinates are left out.
    EXPECT_EQ(ReplayStateJson(212),
              "{\"frame\":212,\"phase\":1,\"screen\":0,\"score\":1234,\"length\":16,"
              "\"x\":-2.44929371e-16,\"z\":422,\"heading\":60.3333321,\"pose\":3,"
              "\"blend\":0.0199999996,\"growth\":7,\"trail\":3000000000,"
              "\"apples\":[[-259,77],[34,130],[269,-150]]}");
}

}  // namespace
