// replay_run.h: the frames of a replay, the same on every platform that plays one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "replay/replay_script.h"

// Plays the steps' frames after loading. Before each frame the step's keys are the only
// ones held and `advanceClock` moves the platform's clock on by the step's own frame
// time (a recording's) or else `frameMs`; after it, `afterFrame` gets the frame's number (counted from 1; loading is frame 0). Stops early
// when the game ends its loop. Returns the number of the last frame played.
long long PlayReplaySteps(const std::vector<ReplayStep>& steps, std::uint32_t frameMs,
                          const std::function<void(std::uint32_t)>& advanceClock,
                          const std::function<void(long long)>& afterFrame);
