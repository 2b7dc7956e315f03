// step_log.cpp: the step lines NORVEX_STEP_LOG asks for.
#include "app/step_log.h"

#include <cstdlib>

// Opens the log once; a variable unset or empty, or a failed open, leaves file_ null, and later
// calls write nothing.
StepLog::StepLog()
{
    if (const char* path = std::getenv("NORVEX_STEP_LOG"); path && path[0])
        file_.reset(std::fopen(path, "w"));
}

void StepLog::Step(std::uint64_t clockUs, bool playing, float frameStep)
{
    if (!file_)
        return;
    std::fprintf(file_.get(), "step %llu %d %.4f\n", static_cast<unsigned long long>(clockUs / 1000),
                 playing ? 1 : 0, static_cast<double>(frameStep));
    // Flushed per line, so a reader sees each step while the game runs.
    std::fflush(file_.get());
}

void StepLog::Away(std::uint64_t clockUs, bool away)
{
    // away_ starts false, so a "back" before any "away" writes nothing.
    if (!file_ || away == away_)
        return;
    away_ = away;
    std::fprintf(file_.get(), "%s %llu\n", away ? "away" : "back", static_cast<unsigned long long>(clockUs / 1000));
    std::fflush(file_.get());
}
