// startup_bench.cpp: time from process start to the first presented menu frame of the
// real game, against our minimal SDL+GL program that opens the classic window and presents
// one frame (goal: at most 1.3 times as long), and against a fairer baseline, the same
// window as the game's and the same first menu picture drawn without game code (goal: at
// most 1.15 times as long). Runs in an X server (xvfb-run when none is
// set), alternating the two programs, and prints medians and their ratio. Without an X
// server of its own it measures twice: on a 640x480 screen, where both programs switch to
// full screen, and on a 1024x768 one, where no such mode exists and both stay windowed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "process_runs.h"

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && argc == 1 && std::system("command -v xvfb-run >/dev/null 2>&1") == 0) {
        int failures = 0;
        for (const char* screen : {"640x480x24", "1024x768x24"}) {
            std::printf("X screen %s:\n", screen);
            std::fflush(stdout);
            const std::string command =
                std::string("xvfb-run -a -s '-screen 0 ") + screen + "' '" + argv[0] + "' --on-this-display";
            failures += std::system(command.c_str()) != 0;
        }
        return failures == 0 ? 0 : 1;
    }
    EnsureXDisplay(argc, argv);
    const int rounds = 7;
    const ProgramRun minimal{{NORVEX_MINIMAL_WINDOW}, NORVEX_GAME_DIR, {"SDL_AUDIODRIVER=dummy"}};
    const ProgramRun menu{{NORVEX_MINIMAL_MENU}, NORVEX_GAME_DIR, {"SDL_AUDIODRIVER=dummy"}};
    // The game's settings file in a scratch folder, not the developer's ~/.config.
    const ProgramRun game{{std::string(NORVEX_GAME_DIR) + "/norvex"},
                          NORVEX_GAME_DIR,
                          {"SDL_AUDIODRIVER=dummy", "XDG_CONFIG_HOME=/tmp/norvex_bench_config"}};

    std::vector<double> minimalTimes, menuTimes, gameTimes;
    for (int round = 0; round < rounds; ++round) {
        const RunResult a = RunProgram(minimal, 30, 0, 10);
        const RunResult m = RunProgram(menu, 30, 0, 10);
        const RunResult b = RunProgram(game, 60, 0, 0);  // ended by SIGTERM once its menu shows
        if (!a.ready || !m.ready || !b.ready) {
            std::printf("start-up: a program showed no frame (minimal %d, menu %d, game %d)\n", a.ready, m.ready,
                        b.ready);
            return 1;
        }
        minimalTimes.push_back(a.readySeconds);
        menuTimes.push_back(m.readySeconds);
        gameTimes.push_back(b.readySeconds);
    }
    const double minimalMedian = Median(minimalTimes), menuMedian = Median(menuTimes), gameMedian = Median(gameTimes);
    const double ratio = gameMedian / minimalMedian, menuRatio = gameMedian / menuMedian;
    std::printf("start-up to first frame, median of %d: minimal window %.1f ms, minimal menu %.1f ms, "
                "game menu %.1f ms\n",
                rounds, minimalMedian * 1000, menuMedian * 1000, gameMedian * 1000);
    std::printf("start-up ratio game/minimal window: %.2f (goal <= 1.30) %s\n", ratio, ratio <= 1.3 ? "ok" : "OVER");
    std::printf("start-up ratio game/minimal menu (same window and first picture, no game code): %.2f "
                "(goal <= 1.15) %s\n",
                menuRatio, menuRatio <= 1.15 ? "ok" : "OVER");
    return 0;
}
