// replay_run.cpp: steps a replay's frames with its keys and frame times.
#include "replay/replay_run.h"

#include "app/platform.h"
#include "game/flow.h"

namespace {

// The script says which keys are down for a frame: the others are up.
void HoldOnly(const std::vector<int>& keys)
{
    Shell.KeyTable.fill(0);
    for (int key : keys) {
        if (key >= 0 && key < static_cast<int>(Shell.KeyTable.size()))
            Shell.KeyTable[static_cast<std::size_t>(key)] = 1;
    }
}

}  // namespace

long long PlayReplaySteps(const std::vector<ReplayStep>& steps, std::uint32_t frameMs,
                          const std::function<void(std::uint32_t)>& advanceClock,
                          const std::function<void(long long)>& afterFrame)
{
    long long frame = 0;
    for (const ReplayStep& step : steps) {
        for (long long i = 0; i < step.frames && Shell.LoopRunning; ++i) {
            ++frame;
            HoldOnly(step.keys);
            advanceClock(step.frameMs.value_or(frameMs));
            RunFrame();
            afterFrame(frame);
        }
    }
    return frame;
}
