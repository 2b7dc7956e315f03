// win32_clock.cpp: the clock and the wait between frames on Windows.
#include "app/shell_core.h"
#include "app/win32/win32_shell.h"

std::uint64_t PortClockMicroseconds()
{
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<std::uint64_t>(value.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return MicrosecondsFromCounter(static_cast<std::uint64_t>(counter.QuadPart), frequency);
}

namespace {

// A high-resolution waitable timer wakes the thread on time to well under a
// millisecond; where the system has none, a plain timer or, failing that, a
// whole-millisecond timeout does.
class FrameWait {
public:
    FrameWait()
    {
        // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803 and later).
        constexpr DWORD HighResolution = 0x00000002;
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, HighResolution, TIMER_ALL_ACCESS);
        if (!timer_)
            timer_ = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    }
    ~FrameWait()
    {
        if (timer_)
            CloseHandle(timer_);
    }
    FrameWait(const FrameWait&) = delete;
    FrameWait& operator=(const FrameWait&) = delete;

    void Wait(std::uint64_t remainingUs)
    {
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(remainingUs * 10);  // relative, 100 ns units
        if (timer_ && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
            MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            return;
        }
        const DWORD timeoutMs = remainingUs < 1000 ? 1 : static_cast<DWORD>(remainingUs / 1000);
        MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }

private:
    HANDLE timer_ = nullptr;
};

}  // namespace

// Wakes early when a message arrives, so that it is handled as it comes; the loop then
// waits again for what is left of the period.
void Win32Wait(std::uint64_t microseconds)
{
    static FrameWait wait;
    wait.Wait(microseconds);
}
