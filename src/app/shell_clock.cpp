// shell_clock.cpp: the clock arithmetic every backend shares.
#include "app/frame_input.h"
#include "app/platform.h"
#include "app/shell_core.h"

std::uint64_t MicrosecondsFromCounter(std::uint64_t ticks, std::uint64_t frequency)
{
    if (frequency == 0)
        return 0;
    return ticks / frequency * 1000000u + ticks % frequency * 1000000u / frequency;
}

std::uint32_t ReadClockMs()
{
    // Truncated to 32 bits: wraps after 49.7 days, which callers take differences across.
    return GameClockMs(static_cast<std::uint32_t>(PortClockMicroseconds() / 1000u));
}
