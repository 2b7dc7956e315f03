// idle_cpu_bench.cpp: CPU use of the real game while it sits on its main menu.
//
// Starts the staged game (build/game/norvex) once on SDL's offscreen video driver and,
// when xvfb-run is installed, once on an X server, waits for its first frame, then
// samples its CPU time over five seconds and ends it with SIGTERM (which SDL turns into
// a quit event).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// utime + stime of a process, in seconds.
double ProcessCpuSeconds(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14 || index == 15)
            ticks += std::stod(field);
        if (index == 15)
            break;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void Measure(const char* label, const std::vector<std::string>& command, const char* videoDriver)
{
    const std::string ready = "/tmp/norvex_idle_ready_" + std::to_string(getpid());
    std::remove(ready.c_str());
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(NORVEX_GAME_DIR) != 0)
            _exit(127);
        setenv("NORVEX_READY_FILE", ready.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CONFIG_HOME", "/tmp/norvex_bench_config", 1);  // not the developer's settings
        if (videoDriver)
            setenv("SDL_VIDEODRIVER", videoDriver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    long pid = 0;
    for (int i = 0; i < 300 && pid == 0; ++i) {
        std::ifstream(ready) >> pid;
        if (pid == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (pid == 0) {
        std::printf("%-10s the game did not show a frame within 30 s\n", label);
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpuBefore = ProcessCpuSeconds(pid);
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double cpu = ProcessCpuSeconds(pid) - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    kill(static_cast<pid_t>(pid), SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    std::remove(ready.c_str());
    std::printf("%-10s menu idle CPU: %.1f%% of one core over %.1f s\n", label, 100.0 * cpu / wall, wall);
}

}  // namespace

int main()
{
    Measure("offscreen", {"./norvex"}, "offscreen");
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0)
        Measure("x11", {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "./norvex"}, nullptr);
    return 0;
}
