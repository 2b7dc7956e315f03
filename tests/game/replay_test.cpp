// replay_test.cpp: whole games played headless by `norvex-tool replay` from key scripts,
// checked through the tool's per-frame trace.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tds_writer.h"

#include "stb_png.h"

namespace {

struct TraceLine {
    long long frame = -1;
    int phase = 0, screen = 0, score = 0, length = 0, pose = 0;
    double x = 0, z = 0, heading = 0, blend = 0, growth = 0;
    long long trail = 0;
    double apples[3][2] = {};
};

// Reads one line of the trace in exactly the tool's format; false for anything else.
bool ParseTraceLine(const std::string& line, TraceLine& t)
{
    int used = 0;
    const int fields = std::sscanf(
        line.c_str(),
        "{\"frame\":%lld,\"phase\":%d,\"screen\":%d,\"score\":%d,\"length\":%d,\"x\":%lf,\"z\":%lf,"
        "\"heading\":%lf,\"pose\":%d,\"blend\":%lf,\"growth\":%lf,\"trail\":%lld,"
        "\"apples\":[[%lf,%lf],[%lf,%lf],[%lf,%lf]]}%n",
        &t.frame, &t.phase, &t.screen, &t.score, &t.length, &t.x, &t.z, &t.heading, &t.pose, &t.blend, &t.growth,
        &t.trail, &t.apples[0][0], &t.apples[0][1], &t.apples[1][0], &t.apples[1][1], &t.apples[2][0],
        &t.apples[2][1], &used);
    return fields == 18 && static_cast<std::size_t>(used) == line.size();
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class Replay : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/norvex-replay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/Data/Textures'").c_str()), 0);
    }
    void TearDown() override
    {
        if (HasFailure())
            std::printf("game directory kept for a look: %s\n", dir_.c_str());
        else
            std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    // Runs the tool on `script` in the game directory; fills trace_ and final_.
    int Run(const std::string& script, const std::string& options = "")
    {
        std::ofstream(dir_ + "/script.txt") << script;
        const std::string command = "cd '" + dir_ + "' && '" NORVEX_GAME_DIR "/norvex-tool' replay script.txt" +
                                    " --trace trace.jsonl " + options + " > final.json 2> errors.txt";
        const int status = std::system(command.c_str());
        trace_.clear();
        std::istringstream lines(ReadText(dir_ + "/trace.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            TraceLine t;
            EXPECT_TRUE(ParseTraceLine(line, t)) << line;
            EXPECT_EQ(t.frame, static_cast<long long>(trace_.size())) << "one line per frame, in order";
            trace_.push_back(t);
        }
        final_ = ReadText(dir_ + "/final.json");
        errors_ = ReadText(dir_ + "/errors.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The frame in which the screen first becomes `screen` after `from`, or -1.
    long long FirstFrameOnScreen(int screen, long long from = 0) const
    {
        for (const TraceLine& t : trace_) {
            if (t.frame >= from && t.screen == screen)
                return t.frame;
        }
        return -1;
    }

    std::string dir_;
    std::vector<TraceLine> trace_;
    std::string final_;
    std::string errors_;
};

// Frame 1 is the menu, where Enter starts the game; play frame n is replay frame n + 1.
TEST_F(Replay, FirstGameWithoutKeysEndsInPlayFrame211)
{
    ASSERT_EQ(Run("1 Enter\n300\n"), 0) << errors_;
    ASSERT_EQ(trace_.size(), 302u);
    EXPECT_EQ(trace_[0].screen, 2);  // loading leaves the menu
    EXPECT_EQ(trace_[0].phase, 1);
    EXPECT_EQ(trace_[1].screen, 0);
    EXPECT_EQ(trace_[1].trail, 0);

    EXPECT_EQ(FirstFrameOnScreen(1), 212);
    const TraceLine& last = trace_[212];
    EXPECT_EQ(last.z, 422.0);
    EXPECT_NEAR(last.x, 0.0, 1e-9);
    EXPECT_EQ(last.score, 211);
    EXPECT_EQ(trace_[211].z, 420.0);
    EXPECT_EQ(trace_[211].screen, 0);

    // Growth in play frames 51 and 102.
    EXPECT_EQ(trace_[51].length, 10);
    EXPECT_EQ(trace_[52].length, 11);
    EXPECT_EQ(trace_[102].length, 11);
    EXPECT_EQ(trace_[103].length, 12);

    // The final line is the state after the last frame.
    TraceLine final;
    ASSERT_TRUE(ParseTraceLine(final_.substr(0, final_.find('\n')), final)) << final_;
    EXPECT_EQ(final.frame, 301);
    EXPECT_EQ(final.score, trace_.back().score);
}

TEST_F(Replay, TurningBlendsThePoseInAndOut)
{
    ASSERT_EQ(Run("1 Enter\n1 Left Right\n5 Left\n4 Right\n1\n"), 0) << errors_;
    const struct {
        long long frame;
        double heading;
        int pose;
        double blend;
    } expected[] = {
        {2, 182, 3, 0.02},  {7, 192, 3, 0.12},  {8, 190, 3, 0.07},  {9, 188, 3, 0.02},
        {10, 186, 4, 0.02}, {11, 184, 4, 0.04}, {12, 184, 4, 0.0},
    };
    for (const auto& e : expected) {
        const TraceLine& t = trace_.at(static_cast<std::size_t>(e.frame));
        EXPECT_EQ(t.heading, e.heading) << e.frame;
        EXPECT_EQ(t.pose, e.pose) << e.frame;
        EXPECT_NEAR(t.blend, e.blend, 1e-6) << e.frame;
    }
}

TEST_F(Replay, FrameTimeScalesTurningButNotTheMove)
{
    ASSERT_EQ(Run("1 Enter\n2 Left\n", "--frame-ms 15"), 0) << errors_;
    EXPECT_EQ(trace_[3].heading, 182.0);  // two frames of half the time
    EXPECT_NEAR(std::hypot(trace_[3].x - trace_[2].x, trace_[3].z - trace_[2].z), 2.0, 1e-5);

    ASSERT_EQ(Run("1 Enter\n2 Left\n", "--frame-ms 0"), 0) << errors_;
    EXPECT_EQ(trace_[3].heading, 180.0);
    EXPECT_EQ(trace_[3].z, 4.0);
}

TEST_F(Replay, AnAppleEatenAddsFiveSegmentsAndAThousandPoints)
{
    ASSERT_EQ(Run("1 Enter\n17 Left\n17 Right\n10\n"), 0) << errors_;
    const TraceLine& before = trace_[39];
    const TraceLine& after = trace_[40];
    EXPECT_EQ(after.length, before.length + 5);
    EXPECT_EQ(after.score, before.score + 1001);
    EXPECT_EQ(before.apples[1][0], 34.0);  // apple 1 eaten, placed at the next random draws
    EXPECT_EQ(after.apples[1][0], -222.0);
    EXPECT_EQ(after.apples[1][1], 138.0);
    EXPECT_EQ(after.screen, 0);
}

TEST_F(Replay, EscapeHeldFromAnEarlierScreenWaitsForARelease)
{
    const std::string script =
        "1 Enter\n"
        "3\n"
        "2 Escape\n"         // ends the game; the second frame is the highscore screen
        "1\n"                // released
        "1 Escape\n"         // highscore screen to menu, latch set
        "5 Escape Enter\n"   // a new game, Escape still held: it goes on
        "1\n"
        "1 Escape\n";
    ASSERT_EQ(Run(script), 0) << errors_;
    EXPECT_EQ(trace_[4].screen, 0);
    EXPECT_EQ(trace_[5].screen, 1);
    EXPECT_EQ(trace_[5].score, 4);  // the frame in which Escape acts still counts
    EXPECT_EQ(trace_[8].screen, 2);
    EXPECT_EQ(trace_[9].screen, 0);  // started with Escape held
    for (std::size_t f = 10; f <= 14; ++f)
        EXPECT_EQ(trace_[f].screen, 0) << f;
    EXPECT_EQ(trace_[14].score, 5);
    EXPECT_EQ(trace_[15].screen, 1);
}

TEST_F(Replay, SecondGameStartsWithTheHeadingTheFirstEndedWith)
{
    ASSERT_EQ(Run("1 Enter\n45 Left\n300\n1 Escape\n1 Enter\n1\n"), 0) << errors_;
    const long long end = FirstFrameOnScreen(1);
    ASSERT_GT(end, 0);
    EXPECT_GT(trace_[static_cast<std::size_t>(end)].x, 300.0);
    EXPECT_EQ(trace_[static_cast<std::size_t>(end)].heading, 270.0);

    const TraceLine& first = trace_.back();  // first frame of the second game
    EXPECT_EQ(first.screen, 0);
    EXPECT_EQ(first.trail, 1);
    EXPECT_EQ(first.score, 1);
    EXPECT_EQ(first.heading, 270.0);
    EXPECT_NEAR(first.x, 2.0, 1e-5);
    EXPECT_NEAR(first.z, 0.0, 1e-5);
}

TEST_F(Replay, StopsWhenTheGameShutsDown)
{
    ASSERT_EQ(Run("1 Down\n1\n1 Down\n1 Enter\n50\n"), 0) << errors_;
    ASSERT_EQ(trace_.size(), 6u);  // frame 4 chooses "quit", frame 5 shuts down
    EXPECT_EQ(trace_.back().phase, 2);
    EXPECT_EQ(final_.rfind("{\"frame\":5,\"phase\":2,", 0), 0u) << final_;
}

TEST_F(Replay, RejectsBadArgumentsAndScripts)
{
    EXPECT_EQ(Run("1 Enter\n2 Jump\n"), 2);
    EXPECT_NE(errors_.find("line 2: unknown key \"Jump\""), std::string::npos) << errors_;
    EXPECT_EQ(Run("1\n", "--frame-ms fast"), 2);
    EXPECT_EQ(Run("1\n", "--shot 3"), 2);
    EXPECT_EQ(Run("3\n", "--shot 9:late.png"), 1);  // a frame that is never drawn
    EXPECT_NE(errors_.find("frame 9 was never drawn"), std::string::npos) << errors_;
}

// A model of one flat two-sided triangle in the x-y plane, of the given half-width.
void SaveTriangle(const std::string& path, float size)
{
    tds::Scene scene;
    tds::Material red;
    red.name = "red";
    red.diffuse[0] = 255;
    red.diffuse[1] = 0;
    red.diffuse[2] = 0;
    scene.materials.push_back(red);
    tds::Object triangle;
    triangle.name = "head";
    triangle.vertices = {-size, 0.0f, 0.0f, size, 0.0f, 0.0f, 0.0f, 2.0f * size, 0.0f};
    triangle.faces = {0, 1, 2, 0, 2, 1};
    triangle.UseMaterial("red");
    scene.objects.push_back(triangle);
    ASSERT_TRUE(tds::SaveScene(scene, path));
}

struct RedArea {
    int pixels = -1;
    double x = 0, y = 0;  // centre
};

// Red pixels below the score line at the top.
RedArea FindRed(const std::string& path)
{
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    RedArea red;
    if (!pixels)
        return red;
    red.pixels = 0;
    for (int i = width * height / 4; i < width * height; ++i) {
        const stbi_uc* p = pixels + 3 * i;
        if (p[0] > p[1] + 60 && p[0] > p[2] + 60) {
            ++red.pixels;
            red.x += i % width;
            red.y += i / width;
        }
    }
    if (red.pixels > 0) {
        red.x /= red.pixels;
        red.y /= red.pixels;
    }
    stbi_image_free(pixels);
    return red;
}

int RedPixels(const std::string& path)
{
    return FindRed(path).pixels;
}

// Head frames: a small idle triangle, and a left-turn pose three times as wide. Held
// Left, the blend reaches 1 after 50 frames and the head on screen is the turn pose.
// (The circle it drives misses every obstacle.)
TEST_F(Replay, TheHeadOnScreenTakesTheTurnPose)
{
    for (const char* idle : {"mato1", "mato2", "mato3", "mato5"})
        SaveTriangle(dir_ + "/Data/" + idle + ".3ds", 10.0f);
    SaveTriangle(dir_ + "/Data/mato4.3ds", 30.0f);
    ASSERT_EQ(Run("1 Enter\n2\n55 Left\n", "--shot 3:idle.png --shot 58:turn.png"), 0) << errors_;
    ASSERT_EQ(trace_[3].blend, 0.0);
    ASSERT_EQ(trace_[58].screen, 0);
    ASSERT_EQ(trace_[58].pose, 3);
    ASSERT_EQ(trace_[58].blend, 1.0);
    const int idle = RedPixels(dir_ + "/idle.png");
    const int turn = RedPixels(dir_ + "/turn.png");
    EXPECT_GT(idle, 20);
    EXPECT_GT(turn, 6 * idle) << "idle " << idle << ", turn " << turn;  // 9 times the area
}

// Columns of white on one row of a shot: where the run starts and how long it is.
std::pair<int, int> WhiteRun(const std::string& path, int row)
{
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return {-1, 0};
    int first = -1, count = 0;
    for (int x = 0; x < width; ++x) {
        const stbi_uc* p = pixels + 3 * (row * width + x);
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
            first = first < 0 ? x : first;
            ++count;
        }
    }
    stbi_image_free(pixels);
    return {first, count};
}

// Without a font image every glyph is a plain quad, which shows where the digits go:
// from x = -0.2 in the overlay plane, 0.06 wide and 0.042 apart.
TEST_F(Replay, ScoreIsPrintedInDecimalAtTheTopLeft)
{
    ASSERT_EQ(Run("1 Enter\n17 Left\n17 Right\n5\n", "--shot 39:before.png --shot 40:after.png"), 0) << errors_;
    ASSERT_EQ(trace_[39].score, 38);
    ASSERT_EQ(trace_[40].score, 1039);
    const double pixelsPerUnit = 640.0 / (2.0 * 1.2 * std::tan(22.5 * 3.14159265358979 / 180.0));
    const auto [start2, width2] = WhiteRun(dir_ + "/before.png", 32);
    const auto [start4, width4] = WhiteRun(dir_ + "/after.png", 32);
    EXPECT_NEAR(start2, 320.0 - 0.2 * pixelsPerUnit, 2.0);
    EXPECT_NEAR(start4, start2, 1.0);
    EXPECT_NEAR(width2, (0.06 + 0.042) * pixelsPerUnit, 3.0);
    EXPECT_NEAR(width4, (0.06 + 3 * 0.042) * pixelsPerUnit, 3.0);
}

// Apples are drawn where the previous frame put them; in the first play frame of the run
// they already stand at their places rather than at the origin.
TEST_F(Replay, ApplesShowAtTheirPlacesFromTheFirstPlayFrame)
{
    SaveTriangle(dir_ + "/Data/omena.3ds", 12.0f);
    ASSERT_EQ(Run("1 Enter\n2\n", "--shot 2:first.png --shot 3:second.png"), 0) << errors_;
    const RedArea first = FindRed(dir_ + "/first.png");
    const RedArea second = FindRed(dir_ + "/second.png");
    ASSERT_GT(second.pixels, 50);
    EXPECT_NEAR(first.pixels, second.pixels, second.pixels / 5);
    EXPECT_NEAR(first.x, second.x, 10.0);
    EXPECT_NEAR(first.y, second.y, 10.0);
}

}  // namespace
