// sdl_clock.cpp: the clock and the wait between frames, from SDL's performance counter.
#include "app/sdl/sdl_port.h"

#include <chrono>
#include <thread>

std::uint64_t PortClockMicroseconds()
{
    static const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    return MicrosecondsFromCounter(SDL_GetPerformanceCounter(), frequency);
}

void SdlWait(std::uint64_t microseconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}
