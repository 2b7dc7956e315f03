// process_runs.cpp: fork, exec and wait4 around the programs the benchmarks measure.
#include "process_runs.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Any failure of stat counts as absent.
bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// The process's anonymous resident memory now, in kB (0 when it cannot be read).
long AnonymousKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    // Takes the first word of each line as the key and skips the rest. A process that has ended
    // but is not yet reaped has no RssAnon line, so it yields 0 and leaves a recorded peak
    // unchanged.
    while (status >> key) {
        if (key == "RssAnon:" && status >> value)
            return value;
        status.ignore(4096, '\n');
    }
    return 0;
}

// Waits for the child for up to `seconds`, sampling its anonymous memory into `peakAnonKb`;
// true with `status` and `usage` filled when it ended.
bool WaitFor(pid_t child, double seconds, int& status, rusage& usage, long& peakAnonKb)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        // Sampled before wait4, because reaping the child removes its /proc entry.
        peakAnonKb = std::max(peakAnonKb, AnonymousKb(child));
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            return true;
        // Tested after the wait attempt, so even a limit of 0 seconds notices a child that has
        // already ended.
        if (SecondsSince(start) >= seconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

RunResult RunProgram(const ProgramRun& run, double readyTimeout, double holdSeconds, double endTimeout)
{
    const std::string ready = "/tmp/norvex_bench_ready_" + std::to_string(getpid());
    // The name depends only on our pid, so a file left by an earlier run would make this program
    // look ready at once.
    std::remove(ready.c_str());
    RunResult result;
    std::fflush(stdout);  // or the child's freopen would print our pending lines again
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (!run.directory.empty() && chdir(run.directory.c_str()) != 0)
            _exit(127);
        // Their own output (the replay's final state) is not a figure.
        if (std::FILE* null = std::freopen("/dev/null", "w", stdout); !null)
            _exit(127);
        setenv("NORVEX_READY_FILE", ready.c_str(), 1);
        // putenv keeps the pointer itself; the strings live in the child's copy of memory until
        // exec. Coming after setenv, an entry can override the ready file's name.
        for (const std::string& entry : run.environment)
            putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv;
        for (const std::string& word : run.command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    int status = 0;
    rusage usage {};
    bool ended = false;
    while (readyTimeout > 0 && !FileExists(ready)) {
        if (SecondsSince(start) > readyTimeout) {
            std::fprintf(stderr, "%s: no frame within %.0f s\n", run.command[0].c_str(), readyTimeout);
            break;
        }
        result.peakAnonKb = std::max(result.peakAnonKb, AnonymousKb(child));
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) {
            // The child is reaped now, so waiting for it or signalling its pid again must be
            // avoided.
            ended = true;
            break;
        }
        // This interval limits how finely readySeconds is measured, hence shorter than WaitFor's 5
        // ms.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Looked for once more because the program may have written the file and ended between the two
    // checks in the loop.
    if (FileExists(ready)) {
        result.ready = true;
        result.readySeconds = SecondsSince(start);
    }
    // The two times simply add up: 3 and 0 send SIGTERM three seconds after the ready file, while
    // 0 and 1800 give a replay half an hour to finish.
    if (!ended && !WaitFor(child, holdSeconds + endTimeout, status, usage, result.peakAnonKb)) {
        kill(child, SIGTERM);
        if (!WaitFor(child, 10, status, usage, result.peakAnonKb)) {
            // SIGKILL cannot be caught, so the wait that follows may block without a limit.
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
        }
    }
    // A child ended by SIGTERM (15) gives 143, by SIGKILL (9) 137; one that turns SIGTERM into a
    // normal quit gives its own exit status.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peakKb = usage.ru_maxrss;
    std::remove(ready.c_str());
    return result;
}

void EnsureXDisplay(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return;
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        std::printf("no X display and no xvfb-run: the X measurements are skipped\n");
        return;
    }
    // The whole command line, argv[0] included, is appended, so the program starts over from main
    // and the new DISPLAY makes this function return early.
    std::vector<std::string> words = {"xvfb-run", "-a", "-s", "-screen 0 640x480x24"};
    for (int i = 0; i < argc; ++i)
        words.push_back(argv[i]);
    std::vector<char*> args;
    for (std::string& word : words)
        args.push_back(word.data());
    args.push_back(nullptr);
    // A successful exec discards whatever is still buffered.
    std::fflush(stdout);
    execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
    std::exit(1);
}

// Sorts its own copy. {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, {5, 1, 3} gives 3, and no values give
// 0.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
