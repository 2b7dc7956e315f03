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
#include <vector>

#include "replay_png.h"
#include "tds_writer.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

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

// Red pixels below the score line at the top.
int RedPixels(const std::string& path)
{
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return -1;
    int red = 0;
    for (int i = width * height / 4; i < width * height; ++i) {
        const stbi_uc* p = pixels + 3 * i;
        red += p[0] > p[1] + 60 && p[0] > p[2] + 60;
    }
    stbi_image_free(pixels);
    return red;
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

}  // namespace
