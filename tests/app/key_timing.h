// key_timing.h: one table of key timings, run through each backend's event translation
// and the shell core's loop on a scripted clock.
#pragma once

#include "app/shell_core.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

struct KeyTimingCase {
    const char* name;
    std::uint32_t periodMs;       // the frame period while it runs
    std::uint64_t downUs;         // the key goes down this long after the first frame starts
    std::uint64_t gapUs;          // and comes up this long after that
    bool alt;                     // pressed with Alt held
    std::vector<int> framesDown;  // the frames (0 = the first) that see it down
};

inline std::ostream& operator<<(std::ostream& out, const KeyTimingCase& c)
{
    return out << c.name;
}

extern const std::vector<KeyTimingCase> KeyTimingCases;

// Puts one key event into the backend's queue, as its system would.
using KeyInjector = std::function<void(bool down, bool alt)>;

// Runs the shell loop for a few frames with `pumpEvent` (the backend's own), a scripted
// clock on which every frame takes 2 ms, and `inject` called when each of the case's two
// key events is due. Returns the frames in which IsKeyDown(virtualKey) was non-zero.
// `bindings` are in force while it runs.
std::vector<int> RunKeyTiming(const KeyTimingCase& c, int virtualKey, const std::function<bool()>& pumpEvent,
                              const KeyInjector& inject, const std::vector<KeyBinding>& bindings = {});
