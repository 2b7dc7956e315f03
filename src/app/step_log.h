// step_log.h: the smooth loop's own account of its steps, for tests of the real game.
//
// With NORVEX_STEP_LOG naming a file, one line per rule step ("step MS PLAYING
// FRAMESTEP": the clock in milliseconds, 1 while the step was a play step, the step's
// FrameStep) and one whenever the window goes away or comes back ("away MS", "back
// MS"). Without it nothing is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

class StepLog {
public:
    StepLog();  // opens the file NORVEX_STEP_LOG names, if any
    void Step(std::uint64_t clockUs, bool playing, float frameStep);
    // Writes only when `away` differs from what it was.
    void Away(std::uint64_t clockUs, bool away);

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, CloseFile> file_;
    bool away_ = false;
};
