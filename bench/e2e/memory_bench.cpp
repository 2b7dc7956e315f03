// memory_bench.cpp: peak memory of the game against our minimal SDL+GL program (goal: at
// most 30 MB more): a whole long game replayed by norvex-tool on SDL's offscreen driver
// against the minimal program on the same driver, and the real game on its menu in an X
// server against the minimal program there, and against the fairer baseline of the same
// window and first menu picture without game code (goal: at most 10 MB more). Prints the
// peaks and their differences, both
// of the whole resident set and of the anonymous part alone: the game makes the GL driver
// compile more shaders, which pages in more of the shared LLVM library's code.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "process_runs.h"

namespace {

void Report(const char* label, const RunResult& game, const RunResult& minimal, double goalMb = 30)
{
    const auto mb = [](long kb) { return static_cast<double>(kb) / 1024.0; };
    const double extraMb = mb(game.peakKb - minimal.peakKb);
    const double extraAnonMb = mb(game.peakAnonKb - minimal.peakAnonKb);
    std::printf("%s:\n  peak resident: game %.1f MB, minimal %.1f MB, extra %.1f MB (goal <= %.0f) %s\n", label,
                mb(game.peakKb), mb(minimal.peakKb), extraMb, goalMb, extraMb <= goalMb ? "ok" : "OVER");
    std::printf("  peak own data (anonymous, without library code): game %.1f MB, minimal %.1f MB, extra %.1f MB\n",
                mb(game.peakAnonKb), mb(minimal.peakAnonKb), extraAnonMb);
}

}  // namespace

int main(int argc, char** argv)
{
    EnsureXDisplay(argc, argv);

    // The replay stores a highscore entry: it plays in a private copy of the game directory.
    const std::string copy = "/tmp/norvex_memory_bench_" + std::to_string(getpid());
    if (std::system(("rm -rf " + copy + " && cp -a " NORVEX_GAME_DIR " " + copy).c_str()) != 0) {
        std::printf("memory: cannot copy the game directory\n");
        return 1;
    }
    const std::vector<std::string> offscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const RunResult replay =
        RunProgram({{copy + "/norvex-tool", "replay", NORVEX_LONG_GAME}, copy, offscreen}, 0, 0, 1800);
    const RunResult minimalOffscreen = RunProgram({{NORVEX_MINIMAL_WINDOW}, copy, offscreen}, 30, 0, 10);
    std::system(("rm -rf " + copy).c_str());
    if (replay.status != 0 || minimalOffscreen.status != 0) {
        std::printf("memory: the replay (%d) or the minimal program (%d) failed\n", replay.status,
                    minimalOffscreen.status);
        return 1;
    }
    Report("peak memory, long game replayed offscreen", replay, minimalOffscreen);

    // The game's settings file in a scratch folder, not the developer's ~/.config.
    const std::vector<std::string> x = {"SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=/tmp/norvex_bench_config"};
    const RunResult menu = RunProgram({{std::string(NORVEX_GAME_DIR) + "/norvex"}, NORVEX_GAME_DIR, x}, 60, 3, 0);
    const RunResult minimalX = RunProgram({{NORVEX_MINIMAL_WINDOW, "--stay"}, NORVEX_GAME_DIR, x}, 30, 3, 0);
    if (menu.ready && minimalX.ready)
        Report("peak memory, real game on its menu in X", menu, minimalX);
    // The fairer baseline: the game's own window and first menu picture, without game code.
    const RunResult minimalMenu = RunProgram({{NORVEX_MINIMAL_MENU, "--stay"}, NORVEX_GAME_DIR, x}, 30, 3, 0);
    if (menu.ready && minimalMenu.ready)
        Report("peak memory, real game on its menu against the same menu without game code", menu, minimalMenu, 10);
    return 0;
}
