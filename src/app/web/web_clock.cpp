// web_clock.cpp: the browser's clock for the shell core, and the scripted one replays use.
#include <emscripten.h>

#include "app/shell_core.h"
#include "app/web/web_port.h"

namespace {

struct ClockState {
    bool scripted = false;
    std::uint64_t scriptedUs = 0;
};
ClockState Clock;

}  // namespace

void WebUseScriptedClock(bool scripted)
{
    Clock.scripted = scripted;
    Clock.scriptedUs = 0;
}

void WebAdvanceScriptedClock(std::uint32_t ms)
{
    Clock.scriptedUs += std::uint64_t{ms} * 1000u;
}

std::uint64_t PortClockMicroseconds()
{
    if (Clock.scripted)
        return Clock.scriptedUs;
    // performance.now(): milliseconds with a fraction, monotonic.
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}
