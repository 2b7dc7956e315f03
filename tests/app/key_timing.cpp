// key_timing.cpp: the key timing table and its runner (see key_timing.h).
#include "key_timing.h"

#include "app/platform.h"

// Frames start at 0, P, 2P, ... for a period P; each one works for 2 ms.
const std::vector<KeyTimingCase> KeyTimingCases = {
    {"tap between two frames", 30, 10000, 5000, false, {1}},
    {"tap of half a millisecond just before a frame", 30, 29000, 500, false, {1}},
    {"down and up at the same instant", 30, 10000, 0, false, {1}},
    {"tap that spans a frame start", 30, 25000, 10000, false, {1}},
    {"held across two frame starts", 30, 10000, 60000, false, {1, 2}},
    {"tap at the menu's pace", 50, 60000, 20000, false, {2}},
    {"held at the menu's pace", 50, 10000, 120000, false, {1, 2}},
    {"tap with no pacing at all", 0, 5000, 1000, false, {3}},
    {"tap with Alt held", 30, 10000, 5000, true, {}},
    {"hold with Alt held", 30, 10000, 60000, true, {}},
};

std::vector<int> RunKeyTiming(const KeyTimingCase& c, int virtualKey, const std::function<bool()>& pumpEvent,
                              const KeyInjector& inject, const std::vector<KeyBinding>& bindings)
{
    constexpr int kFrames = 8;
    ResetShellState();
    SetKeyBindings(bindings);
    Shell.FramePeriodMs = c.periodMs;
    std::uint64_t nowUs = 0;
    int injected = 0;
    const std::uint64_t dueUs[2] = {c.downUs, c.downUs + c.gapUs};
    std::vector<int> seen;
    int frame = 0;

    ShellLoopHooks hooks;
    hooks.pumpEvent = [&] {
        // The system queues each event at its time; the loop finds it when it next looks.
        while (injected < 2 && dueUs[injected] <= nowUs) {
            inject(injected == 0, c.alt);
            ++injected;
        }
        return pumpEvent();
    };
    hooks.clockMicroseconds = [&] { return nowUs; };
    hooks.waitMicroseconds = [&](std::uint64_t us) { nowUs += us; };
    hooks.swapBuffers = [] {};
    hooks.frame = [&] {
        if (IsKeyDown(virtualKey))
            seen.push_back(frame);
        nowUs += 2000;
        if (++frame == kFrames)
            StopMainLoop();
    };
    RunShellLoop(hooks);
    ResetShellState();
    return seen;
}
