// smooth_bench.cpp: the real game's window, loops and picture path at 1920x1080 under
// Xvfb (no vsync there, so the 120 cap applies), with a 99-segment snake circling:
//   - presented pictures a second and CPU use: smooth play (640x480 framebuffer scaled
//     up, the default), smooth at the screen's resolution (--scale native), and classic;
//   - input latency from a key going down to the first presented picture that shows the
//     turn, classic and smooth (goal: smooth adds at most one refresh, here the cap's).
// Each measurement runs in a child process of its own (the game loads once per process).
// The last line is the smooth figure:
//   smooth play 1920x1080: N presented frames per second, M% of one core
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/display_settings.h"
#include "app/platform.h"
#include "app/sdl/sdl_window.h"
#include "app/sdl/smooth_run.h"
#include "app/sdl_common/shell_events.h"
#include "app/smooth_loop.h"
#include "game/flow.h"
#include "game/snake_rules.h"
#include "model/camera_pose.h"

namespace {

constexpr double kWarmSeconds = 1.5;
constexpr double kMeasureSeconds = 6.0;
constexpr int kLatencyTrials = 24;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Drives the game from inside the frame hook: Enter on the menu, then a 99-segment snake;
// a game that ends starts again at once, so play goes on for the whole measurement.
struct Driver {
    bool steer = true;  // Left two steps in five: a circle clear of the walls
    long steps = 0;
    bool playing = false;

    void Frame()
    {
        ++steps;
        if (Flow.AppPhase == AppPhase::Running && Flow.Screen == Screen::MainMenu)
            Shell.KeyTable[KeyEnter] = 1;
        if (steer && playing)
            Shell.KeyTable[KeyLeft] = steps % 5 < 2 ? 1 : 0;
        RunFrame();
        Shell.KeyTable[KeyEnter] = 0;
        if (Flow.Screen == Screen::Highscores) {
            StartNewGame();
            Play.SnakeLength = kSegmentModelCount;
        }
        if (Flow.Screen == Screen::Playing && !playing) {
            playing = true;
            Play.SnakeLength = kSegmentModelCount;
        }
    }
};

// Counts presented pictures and CPU over the measurement window, then ends the loop.
struct Meter {
    double start = 0, cpuStart = 0;
    long pictures = 0;
    double fps = 0, cpuShare = 0;
    bool done = false;

    void AfterSwap(bool playing)
    {
        if (!playing || done)
            return;
        const double now = Now();
        if (start == 0) {
            start = now + kWarmSeconds;
            return;
        }
        if (now < start)
            return;
        if (pictures == 0)
            cpuStart = CpuSeconds(), start = now;
        ++pictures;
        if (now - start >= kMeasureSeconds) {
            fps = static_cast<double>(pictures - 1) / (now - start);
            cpuShare = (CpuSeconds() - cpuStart) / (now - start) * 100.0;
            done = true;
            StopMainLoop();
        }
    }
};

// Presses Left at random moments from another thread (as a player's key arrives whenever
// it likes); the main thread notes the first presented picture whose camera has turned.
struct LatencyProbe {
    std::atomic<double> pressedAt{0};
    std::atomic<bool> stop{false};
    double stableYaw = 0;
    bool armed = false;
    std::vector<double> latencies;

    void Run()
    {
        std::srand(7);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        while (!stop) {
            SDL_Event down{};
            down.type = SDL_KEYDOWN;
            down.key.keysym.sym = SDLK_LEFT;
            down.key.state = SDL_PRESSED;
            pressedAt = Now();
            SDL_PushEvent(&down);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            SDL_Event up = down;
            up.type = SDL_KEYUP;
            up.key.state = SDL_RELEASED;
            SDL_PushEvent(&up);
            std::this_thread::sleep_for(std::chrono::milliseconds(350 + std::rand() % 37));
        }
    }

    void AfterSwap(bool playing)
    {
        if (!playing)
            return;
        const double pressed = pressedAt.exchange(0);
        if (pressed > 0) {
            armed = true;
            pressedSeen = pressed;
        }
        if (armed && CameraPose.yaw != stableYaw) {
            latencies.push_back((Now() - pressedSeen) * 1000.0);
            armed = false;
            if (static_cast<int>(latencies.size()) >= kLatencyTrials) {
                stop = true;
                StopMainLoop();
            }
        }
        if (!armed && !Shell.KeyTable[KeyLeft])
            stableYaw = CameraPose.yaw;
    }
    double pressedSeen = 0;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One measurement in this process: "fps" or "latency", smooth or classic.
int Measure(const std::string& what, const std::string& mode)
{
    Display = DisplaySettings{};
    Display.classic = mode == "classic";
    Display.scale = mode == "native" ? PictureScale::Native : PictureScale::Internal;
    if (chdir(NORVEX_GAME_DIR) != 0 || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "smooth bench: cannot start (%s)\n", SDL_GetError());
        return 1;
    }
    Driver driver;
    Meter meter;
    LatencyProbe probe;
    const bool latency = what == "latency";
    driver.steer = !latency;
    std::thread presser;
    if (latency)
        presser = std::thread([&probe] { probe.Run(); });
    const auto afterSwap = [&] {
        const bool playing = Flow.Screen == Screen::Playing;
        if (latency)
            probe.AfterSwap(playing);
        else
            meter.AfterSwap(playing);
    };
    if (Display.classic) {
        MessageLoop loop;
        loop.frame = [&driver] { driver.Frame(); };
        loop.present = [&afterSwap] {
            SwapGameWindow();
            afterSwap();
        };
        loop.clockUs = MonotonicMicroseconds;
        RunMessageLoop(loop);
    } else {
        SmoothLoopHooks hooks = SdlSmoothHooks(afterSwap);
        hooks.frame = [&driver] { driver.Frame(); };
        RunSmoothLoop(hooks);
    }
    probe.stop = true;
    if (presser.joinable())
        presser.join();
    if (latency)
        std::printf("%.1f %.1f\n", Median(probe.latencies),
                    probe.latencies.empty() ? 0.0 : *std::max_element(probe.latencies.begin(), probe.latencies.end()));
    else
        std::printf("%.1f %.1f\n", meter.fps, meter.cpuShare);
    std::fflush(stdout);
    std::_Exit(0);  // the game's own shutdown is not part of the measurement
}

// Runs this program again for one measurement and reads its two figures.
bool Child(const char* self, const char* what, const char* mode, double& a, double& b)
{
    const std::string command = std::string("timeout -k 5 120 '") + self + "' --measure " + what + " " + mode;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    const int got = std::fscanf(pipe, "%lf %lf", &a, &b);
    pclose(pipe);
    return got == 2;
}

}  // namespace

int main(int argc, char** argv)
{
    SDL_SetMainReady();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv[2], argv[3]);
    if (argc == 1) {
        // An X server of its own with the wide screen the figures are for.
        const std::string command =
            std::string("xvfb-run -a -s '-screen 0 1920x1080x24' '") + argv[0] + "' --on-this-display";
        return std::system(command.c_str()) == 0 ? 0 : 1;
    }
    std::printf("the machine may be shared: figures are one run's\n");
    double smoothFps = 0, smoothCpu = 0, nativeFps = 0, nativeCpu = 0, classicFps = 0, classicCpu = 0;
    double classicLatency = 0, classicWorst = 0, smoothLatency = 0, smoothWorst = 0;
    const bool ok = Child(argv[0], "fps", "smooth", smoothFps, smoothCpu) &&
                    Child(argv[0], "fps", "native", nativeFps, nativeCpu) &&
                    Child(argv[0], "fps", "classic", classicFps, classicCpu) &&
                    Child(argv[0], "latency", "classic", classicLatency, classicWorst) &&
                    Child(argv[0], "latency", "smooth", smoothLatency, smoothWorst);
    if (!ok) {
        std::printf("smooth bench: a measurement failed\n");
        return 1;
    }
    const double refreshMs = 1000.0 / 120.0;
    std::printf("classic play 1920x1080 (640x480 window): %.0f presented frames per second, %.0f%% of one core\n",
                classicFps, classicCpu);
    std::printf("smooth play at the screen's resolution (--scale native): %.0f presented frames per second, "
                "%.0f%% of one core\n",
                nativeFps, nativeCpu);
    std::printf("framebuffer vs native: %.2fx the frames, %.2fx the CPU\n", smoothFps / std::max(nativeFps, 1.0),
                smoothCpu / std::max(nativeCpu, 1.0));
    std::printf("input latency, key down to the first picture showing the turn, median (worst) of %d: "
                "classic %.1f ms (%.1f), smooth %.1f ms (%.1f); smooth adds %.1f ms (goal <= %.1f, one refresh "
                "at the 120 cap) %s\n",
                kLatencyTrials, classicLatency, classicWorst, smoothLatency, smoothWorst, smoothLatency - classicLatency,
                refreshMs, smoothLatency - classicLatency <= refreshMs ? "ok" : "OVER");
    std::printf("smooth play goal: at least 60 presented frames per second %s\n", smoothFps >= 60 ? "ok" : "UNDER");
    std::printf("smooth play 1920x1080: %.0f presented frames per second, %.0f%% of one core\n", smoothFps,
                smoothCpu);
    return 0;
}
