// menu_screens_bench.cpp: what the menu and the highscore table cost per frame in the
// offscreen GL context, and the table file's read, which the highscore screen repeats
// every frame.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "game/flow.h"
#include "game/game_reset.h"
#include "game/highscore_file.h"
#include "game/highscore_screen.h"
#include "game/main_menu.h"
#include "game/screens.h"

namespace {

// A working directory holding Data/unit.3ds with `comments` comment lines before each entry.
class TableDirectory {
public:
    explicit TableDirectory(int comments)
    {
        char pattern[] = "/tmp/norvex-bench-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        std::filesystem::create_directory("Data");
        std::ofstream out("Data/unit.3ds", std::ios::binary);
        for (int i = 0; i < 10; ++i) {
            for (int c = 0; c < comments; ++c)
                out << "/ a comment line of a hand-made table\n\n";
            out << "name" << i << "\n" << (10 - i) * 1000 << "\n";
        }
    }
    ~TableDirectory()
    {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_, old_;
};

void BM_ReadHighscoreTable(benchmark::State& state)
{
    TableDirectory dir(static_cast<int>(state.range(0)));
    HighscoreTable table;
    for (auto _ : state) {
        ReadHighscoreTable(HighscoreFilePath(), table);
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_ReadHighscoreTable)->Arg(0)->Arg(10);

bool OpenWindow()
{
    if (!HeadlessWindowOpen())
        CreateGameWindow("norvex", HeadlessWidth, HeadlessHeight);
    return HeadlessWindowOpen();
}

// One screen frame as the frame driver runs it, finished on the GPU side too.
template <void (*Screen)()>
void BM_ScreenFrame(benchmark::State& state)
{
    if (!OpenWindow()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    TableDirectory dir(0);
    ResetAllState();
    Flow.FrameStep = 1.0f;
    Highscore.TableShown = true;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Screen();
        glFinish();
    }
}
BENCHMARK_TEMPLATE(BM_ScreenFrame, RunMainMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ScreenFrame, RunHighscoreScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
