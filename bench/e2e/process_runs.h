// process_runs.h: starting a program for a measurement, waiting for its first frame and
// collecting its peak memory.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramRun {
    std::vector<std::string> command;
    std::string directory;                 // working directory
    std::vector<std::string> environment;  // NAME=VALUE, added to ours
};

struct RunResult {
    bool ready = false;      // the program wrote its ready file in time
    double readySeconds = 0; // from just before the fork to the ready file
    int status = -1;         // exit status, or 128 + signal
    long peakKb = 0;         // peak resident set size
    long peakAnonKb = 0;     // peak anonymous resident memory, sampled every 5 ms: the
                             // program's own data, without shared library code pages
};

// Starts `run` with NORVEX_READY_FILE set, waits for the ready file (at most
// `readyTimeout` seconds), lets it run `holdSeconds` more, then, unless it ends by itself
// within `endTimeout` seconds, sends SIGTERM (a quit event for SDL programs). A
// `readyTimeout` of 0 waits for no ready file.
RunResult RunProgram(const ProgramRun& run, double readyTimeout, double holdSeconds, double endTimeout);

// Re-runs this process under `xvfb-run` with a 640x480 screen when no X display is set.
// Returns only when a display is set (or xvfb-run is missing, with a note).
void EnsureXDisplay(int argc, char** argv);

// The median of the values.
double Median(std::vector<double> values);
