// play_frame_bench.cpp: what a frame of play costs with a 99-segment snake, drawn in the
// offscreen GL context, against the rules alone. It draws the game's own data when the
// staged game directory has it, else 3DS fixtures written here (a floor grid, round head
// frames, segments, apples).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/snake_rules.h"
#include "tds_writer.h"

namespace {

// A sphere of `rings` x `sectors` quads, two triangles each, squashed by `squash` in y.
tds::Object Ball(const std::string& name, float radius, float squash, int rings, int sectors)
{
    tds::Object ball;
    ball.name = name;
    for (int r = 0; r <= rings; ++r) {
        const double phi = 3.14159265358979 * r / rings;
        for (int s = 0; s <= sectors; ++s) {
            const double theta = 2.0 * 3.14159265358979 * s / sectors;
            ball.vertices.push_back(static_cast<float>(radius * std::sin(phi) * std::cos(theta)));
            ball.vertices.push_back(static_cast<float>(radius * squash * std::cos(phi)) + radius);
            ball.vertices.push_back(static_cast<float>(radius * std::sin(phi) * std::sin(theta)));
            ball.texCoords.push_back(static_cast<float>(s) / sectors);
            ball.texCoords.push_back(static_cast<float>(r) / rings);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sectors; ++s) {
            const auto a = static_cast<std::uint16_t>(r * (sectors + 1) + s);
            const auto b = static_cast<std::uint16_t>(a + sectors + 1);
            ball.faces.insert(ball.faces.end(), {a, b, static_cast<std::uint16_t>(a + 1)});
            ball.faces.insert(ball.faces.end(), {static_cast<std::uint16_t>(a + 1), b, static_cast<std::uint16_t>(b + 1)});
        }
    }
    ball.UseMaterial("skin");
    return ball;
}

tds::Object Floor(int cells)
{
    tds::Object floor;
    floor.name = "floor";
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            floor.vertices.insert(floor.vertices.end(),
                                  {-400.0f + 750.0f * x / cells, 0.0f, -200.0f + 650.0f * z / cells});
        }
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const auto a = static_cast<std::uint16_t>(z * (cells + 1) + x);
            const auto b = static_cast<std::uint16_t>(a + cells + 1);
            floor.faces.insert(floor.faces.end(), {a, static_cast<std::uint16_t>(a + 1), b});
            floor.faces.insert(floor.faces.end(), {static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1), b});
        }
    }
    floor.UseMaterial("skin");
    return floor;
}

bool SaveModel(const std::string& path, tds::Object object, std::uint8_t red, std::uint8_t green)
{
    tds::Scene scene;
    tds::Material skin;
    skin.name = "skin";
    skin.diffuse[0] = red;
    skin.diffuse[1] = green;
    skin.diffuse[2] = 40;
    scene.materials.push_back(skin);
    scene.objects.push_back(std::move(object));
    return tds::SaveScene(scene, path);
}

// A game directory with fixture models; the game loads from the working directory.
bool MakeGameDirectory()
{
    static char pattern[] = "/tmp/norvex-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir)
        return false;
    std::atexit([] { std::system((std::string("rm -rf '") + pattern + "'").c_str()); });
    const std::string data = std::string(dir) + "/Data";
    if (std::system(("mkdir -p '" + data + "/Textures'").c_str()) != 0)
        return false;
    bool ok = SaveModel(data + "/House.3ds", Floor(60), 120, 120);
    for (int frame = 1; frame <= 5; ++frame) {
        const float squash = 0.6f + 0.1f * static_cast<float>(frame);
        ok = ok && SaveModel(data + "/mato" + std::to_string(frame) + ".3ds", Ball("head", 22.0f, squash, 16, 24), 60, 200);
    }
    ok = ok && SaveModel(data + "/snakepart2.3ds", Ball("part", 14.0f, 0.8f, 10, 14), 40, 180);
    ok = ok && SaveModel(data + "/omena.3ds", Ball("apple", 10.0f, 1.0f, 10, 14), 220, 30);
    return ok && chdir(dir) == 0;
}

// The staged game directory when the game's data has been built there, else fixtures.
bool UseGameData()
{
    const std::string dir = NORVEX_GAME_DIR;
    return access((dir + "/Data/House.3ds").c_str(), R_OK) == 0 && chdir(dir.c_str()) == 0;
}

bool LoadGame(const char*& label)
{
    static const char* used = "";
    static const bool loaded = [] {
        if (UseGameData()) {
            used = "game data";
        } else if (MakeGameDirectory()) {
            used = "fixture models";
        } else {
            return false;
        }
        HeadlessReset();
        ResetAllState();
        RunFrame();  // loading, in the fixture directory
        return HeadlessWindowOpen();
    }();
    label = used;
    return loaded;
}

// A game in progress with 99 segments, circling; a game that ends is started again.
void KeepPlaying()
{
    if (Flow.Screen != Screen::Playing) {
        StartNewGame();
        Play.SnakeLength = 99;
    }
    Play.SnakeLength = 99;
}

void BM_PlayFrame99Segments(benchmark::State& state)
{
    const char* label = "";
    if (!LoadGame(label)) {
        state.SkipWithError("no offscreen GL context or fixture directory");
        return;
    }
    state.SetLabel(label);
    StartNewGame();
    HeadlessSetKey(KeyLeft, true);
    const auto frame = [] {
        KeepPlaying();
        HeadlessAdvanceClock(30);
        RunFrame();
        HeadlessSwap();
    };
    for (int warmUp = 0; warmUp < 20; ++warmUp)  // the driver compiles its shaders first
        frame();
    for (auto _ : state)
        frame();  // HeadlessSwap's glFinish: the frame is really drawn
    HeadlessSetKey(KeyLeft, false);
}
// Wall time, and the CPU time of every thread: the software rasteriser draws on
// threads of its own.
BENCHMARK(BM_PlayFrame99Segments)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_PlayRulesOnly99Segments(benchmark::State& state)
{
    StartNewGame();
    HeadlessSetKey(KeyLeft, true);
    Flow.FrameStep = 1.0f;
    for (auto _ : state) {
        KeepPlaying();
        RunPlayRules();
    }
    HeadlessSetKey(KeyLeft, false);
}
BENCHMARK(BM_PlayRulesOnly99Segments)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
