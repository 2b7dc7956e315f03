// play_frame_renderers.cpp: a 99-segment play frame drawn by each renderer, side by side.
//
// Each renderer runs in a child process with a context of its own kind (GL 1.1 for the
// classic calls, GLES 2 for the shaders) on the staged game data, plays a circling game
// with the snake held at 99 segments, and reports frames a second, wall time and the main
// thread's CPU time a frame (the software rasteriser also draws on threads of its own).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "app/headless/headless.h"
#include "app/platform.h"
#include "game/flow.h"
#include "game/snake_rules.h"

namespace {

constexpr int kWarmUpFrames = 30;
constexpr int kMeasuredFrames = 300;

struct Figures {
    double wallMs = 0;
    double threadCpuMs = 0;
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void Frame()
{
    if (Flow.Screen != Screen::Playing)
        StartNewGame();
    Play.SnakeLength = 99;
    HeadlessAdvanceClock(30);
    RunFrame();
    HeadlessSwap();  // glFinish: the frame is really drawn
}

// In the child: load, play, measure. False when the context or the data is missing.
bool Measure(bool gles2, Figures& figures)
{
    if (chdir(NORVEX_GAME_DIR) != 0)
        return false;
    HeadlessReset();
    HeadlessUseGles2(gles2);
    RunFrame();  // loading
    if (!HeadlessWindowOpen() || HeadlessGles2Ready() != gles2)
        return false;
    StartNewGame();
    HeadlessSetKey(KeyLeft, true);
    for (int i = 0; i < kWarmUpFrames; ++i)
        Frame();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    for (int i = 0; i < kMeasuredFrames; ++i)
        Frame();
    figures.threadCpuMs = (ThreadCpuMs() - cpuStart) / kMeasuredFrames;
    figures.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kMeasuredFrames;
    return true;
}

bool RunChild(bool gles2, Figures& figures)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Figures measured;
        const bool ok = Measure(gles2, measured);
        const ssize_t written = ok ? write(fds[1], &measured, sizeof measured) : 0;
        _exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
    }
    close(fds[1]);
    const ssize_t got = read(fds[0], &figures, sizeof figures);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == static_cast<ssize_t>(sizeof figures) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main()
{
    std::printf("99-segment play frame, %d frames after %d to warm up, game data in %s\n", kMeasuredFrames,
                kWarmUpFrames, NORVEX_GAME_DIR);
    std::printf("%-22s %10s %14s %20s\n", "renderer", "frames/s", "wall ms/frame", "main-thread ms/frame");
    int status = 0;
    for (const bool gles2 : {false, true}) {
        const char* name = gles2 ? "GLES 2 (shaders)" : "GL 1.1 (classic)";
        Figures figures;
        if (!RunChild(gles2, figures)) {
            std::printf("%-22s %10s\n", name, "failed");
            status = 1;
            continue;
        }
        std::printf("%-22s %10.1f %14.2f %20.2f\n", name, 1000.0 / figures.wallMs, figures.wallMs, figures.threadCpuMs);
    }
    return status;
}
