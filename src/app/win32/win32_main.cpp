// win32_main.cpp: WinMain and the paced message loop that drives RunFrame.
#include "app/display_settings.h"
#include "app/picture_target.h"
#include "app/platform.h"
#include "app/smooth_loop.h"
#include "app/smooth_pacing.h"
#include "app/win32/win32_shell.h"
#include "game/flow.h"

#include <mmsystem.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

std::uint64_t MonotonicMicroseconds()
{
    static const std::uint64_t frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return static_cast<std::uint64_t>(value.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
    return ticks / frequency * 1000000u + ticks % frequency * 1000000u / frequency;
}

// NORVEX_READY_FILE names a file that is written, holding the process id, once the first
// running frame has been shown. End-to-end tests wait for it before they send keys.
void WriteReadyFile()
{
    const char* path = std::getenv("NORVEX_READY_FILE");
    if (!path || !*path)
        return;
    // Written aside and moved into place, so a reader never sees a half-written file.
    const std::string partial = std::string(path) + ".partial";
    if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%lu\n", static_cast<unsigned long>(GetCurrentProcessId()));
        std::fclose(file);
        MoveFileExA(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING);
    }
}

// Sleeps until the next frame is due or a message arrives. A high-resolution waitable
// timer wakes the thread on time to well under a millisecond; where the system has none,
// a plain timer or, failing that, a whole-millisecond timeout does.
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

bool HasDataFolder(const std::string& directory)
{
    const DWORD attributes = GetFileAttributesA((directory + "Data").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Started from elsewhere (a command prompt, a shortcut with another working folder), the
// game moves into its own folder when the data is there rather than running empty.
void EnterDataDirectory()
{
    if (HasDataFolder(""))
        return;
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    std::string directory(path, length);
    const std::size_t separator = directory.find_last_of("\\/");
    if (separator == std::string::npos)
        return;
    directory.resize(separator + 1);
    if (HasDataFolder(directory))
        SetCurrentDirectoryA(directory.c_str());
}

// The swap after each picture: the picture into its letterbox first.
void SwapWindow()
{
    if (!Win32Shell.deviceContext)
        return;
    FinishPicture();
    SwapBuffers(Win32Shell.deviceContext);
}

// Smooth play: the shared smooth loop on the window's messages.
int RunSmooth(FrameWait& wait)
{
    bool quit = false;
    int exitCode = 0;
    unsigned swaps = 0;
    SmoothLoopHooks hooks;
    hooks.pumpEvent = [&quit, &exitCode] {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            return false;
        if (message.message == WM_QUIT) {
            quit = true;
            exitCode = static_cast<int>(message.wParam);
            return true;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        return true;
    };
    hooks.quitRequested = [&quit] { return quit; };
    hooks.frame = RunFrame;
    hooks.drawBetween = DrawBetweenSteps;
    hooks.playing = PlayStepLast;
    hooks.restartFrameClock = RestartFrameClock;
    hooks.windowAway = [] { return Win32Shell.away; };
    hooks.swapBuffers = [&swaps] {
        SwapWindow();
        // The first call only loads; the second is the first frame with a picture.
        if (++swaps == 2)
            WriteReadyFile();
    };
    hooks.clockMicroseconds = MonotonicMicroseconds;
    hooks.waitMicroseconds = [&wait](std::uint64_t us) { wait.Wait(us); };
    hooks.pictureGapUs = [] {
        std::uint64_t perSecond = kMaxPicturesPerSecond;
        if (Win32Shell.vsync && Win32Shell.refreshRate > 0)
            perSecond = std::max<std::uint64_t>(perSecond, static_cast<std::uint64_t>(Win32Shell.refreshRate) * 5 / 4);
        return 1000000 / perSecond;
    };
    SetSmoothPlay(true);
    RunSmoothLoop(hooks);
    return exitCode;
}

struct LoopState {
    bool started = false;
    std::uint64_t lastStartUs = 0;
    unsigned framesRun = 0;
};

}  // namespace

// One message per iteration; a frame only when the queue is empty and the frame
// period has passed since the last one started. Between frames the thread sleeps until
// a message arrives or the next frame is due. A late frame starts the next period
// afresh instead of bursting to catch up.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::string error;
    if (!ParseDisplayOptions(__argc, __argv, Display, error)) {
        const std::string text = error + "\n\nOptions:\n" + DisplayOptionsHelp();
        MessageBoxA(nullptr, text.c_str(), "norvex", MB_OK | MB_ICONERROR);
        return 2;
    }
    EnterDataDirectory();
    // Millisecond timer resolution, so timeGetTime and the sleeps below are exact.
    timeBeginPeriod(1);

    MSG message;
    // Gives the thread its message queue before any window exists.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);

    FrameWait wait;
    if (!Display.classic) {
        const int status = RunSmooth(wait);
        timeEndPeriod(1);
        return status;
    }
    int exitCode = 0;
    LoopState loop;
    while (Shell.LoopRunning) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                Shell.LoopRunning = false;
                exitCode = static_cast<int>(message.wParam);
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }

        const std::uint64_t now = MonotonicMicroseconds();
        const std::uint64_t periodUs = std::uint64_t{Shell.FramePeriodMs} * 1000u;
        if (loop.started && now - loop.lastStartUs < periodUs) {
            wait.Wait(periodUs - (now - loop.lastStartUs));
            continue;
        }
        loop.started = true;
        loop.lastStartUs = now;

        RunFrame();
        if (Win32Shell.deviceContext)
            SwapBuffers(Win32Shell.deviceContext);
        // The first call only loads; the second is the first frame with a picture.
        if (++loop.framesRun == 2)
            WriteReadyFile();
    }

    timeEndPeriod(1);
    return exitCode;
}
