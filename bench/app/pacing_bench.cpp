// pacing_bench.cpp: how evenly the message loop starts frames, and what waiting costs.
//
// Runs the real loop with a frame that works for about 3 ms, then once with a 100 ms
// stall in the middle, and prints the intervals between frame starts and the process's
// CPU time. The loop should start a frame every 30 ms (never sooner), sleep in between,
// and not burst after the stall.
#include "app/platform.h"
#include "app/sdl/sdl_port.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <thread>
#include <vector>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BusyFor(std::uint64_t microseconds)
{
    const std::uint64_t end = PortClockMicroseconds() + microseconds;
    while (PortClockMicroseconds() < end) {
    }
}

void Run(const char* label, int frames, int stallFrame)
{
    std::vector<std::uint64_t> starts;
    starts.reserve(static_cast<std::size_t>(frames));
    ResetShellState();
    ShellLoopHooks loop = SdlLoopHooks();
    loop.swapBuffers = [] {};
    loop.frame = [&] {
        starts.push_back(PortClockMicroseconds());
        if (static_cast<int>(starts.size()) == stallFrame)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        else
            BusyFor(3000);
        if (static_cast<int>(starts.size()) == frames)
            StopMainLoop();
    };

    const double cpuBefore = CpuSeconds();
    const std::uint64_t wallBefore = PortClockMicroseconds();
    RunShellLoop(loop);
    const double wall = static_cast<double>(PortClockMicroseconds() - wallBefore) / 1e6;
    const double cpu = CpuSeconds() - cpuBefore;

    std::vector<double> intervals;
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (static_cast<int>(i) != stallFrame)  // the interval that holds the stall itself
            intervals.push_back(static_cast<double>(starts[i] - starts[i - 1]) / 1000.0);
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) / static_cast<double>(intervals.size());
    const auto within = std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms >= 30.0 && ms < 32.0; });
    std::printf("%-22s frames %d  interval ms: min %.2f  median %.2f  mean %.2f  p99 %.2f  max %.2f  "
                "in [30,32): %.1f%%  fps %.2f\n",
                label, frames, sorted.front(), sorted[sorted.size() / 2], mean,
                sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)], sorted.back(),
                100.0 * static_cast<double>(within) / static_cast<double>(intervals.size()),
                static_cast<double>(frames) / wall);
    std::printf("%-22s CPU %.1f%% of one core (3 ms of work per frame is %.1f%%)\n", label,
                100.0 * cpu / wall, 100.0 * 3.0 / 30.0);
}

}  // namespace

int main()
{
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "bench_app_pacing: %s\n", SDL_GetError());
        return 1;
    }
    Run("steady", 200, -1);
    Run("100 ms stall at 100", 200, 100);
    SDL_Quit();
    return 0;
}
