// headless.cpp: the platform for tests and tools: offscreen GL, scripted clock and keys.
#include "app/headless/headless.h"

#include "app/platform.h"
#include "render/render.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

// Runs the game on a scripted platform: one static state holds the clock in microseconds, the
// event queue, the kept notes and an SDL window with its GL context. A loop built from
// HeadlessLoopHooks takes queued events into DeliverShellEvent, ends its frames in HeadlessSwap
// and reads the same clock that its waits push forward. CreateGameWindow opens the context and
// matches the renderer to it; DestroyGameWindow undoes both. The GLES 2 and refusal settings are
// read when a window is opened, so they must be set before that.
struct HeadlessState {
    std::uint64_t clockUs = 0;
    std::deque<ShellEvent> events;
    int swapCount = 0;
    std::vector<std::string> notes;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles2 = false;        // asked for the next window
    bool gles2Window = false;  // the open window draws through GLES 2
    bool refuseWindows = false;  // as on a machine with no display
};
HeadlessState Headless;

bool InitVideo()
{
    // A video subsystem that is already running is kept with whatever driver it has, since the
    // hint below counts only before initialisation.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Tests and tools never need a display: unless told otherwise, draw offscreen.
    if (!std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

bool CreateGameWindow(const char*, int width, int height)
{
    // With a window already open, the size, the GLES 2 request and the refusal are all ignored,
    // but the context is made current again and the fixed drawing state is set anew.
    if (!Headless.window) {
        if (Headless.refuseWindows)
            return FailToOpenWindow("no display (refused by the test)");
        if (!InitVideo())
            return FailToOpenWindow(std::string("no offscreen video (") + SDL_GetError() + ")");
        // The offscreen surface is single-buffered whatever we ask; depth 32 is not
        // offered there, 24 is.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
        // SDL keeps these attributes from one window to the next, so both branches set all three.
        // Otherwise a classic window made after a GLES 2 one would still ask for the ES profile.
        if (Headless.gles2) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        } else {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        }
        Headless.window = SDL_CreateWindow("norvex", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!Headless.window)
            return FailToOpenWindow(std::string("no offscreen window (") + SDL_GetError() + ")");
        Headless.context = SDL_GL_CreateContext(Headless.window);
        if (!Headless.context) {
            // The error text is copied before SDL_DestroyWindow can replace it. The window pointer
            // is then cleared, or the next call would take the window as ready and go on without a
            // context.
            const std::string reason = std::string("no offscreen GL context (") + SDL_GetError() + ")";
            SDL_DestroyWindow(Headless.window);
            Headless.window = nullptr;
            return FailToOpenWindow(reason);
        }
        Headless.gles2Window = Headless.gles2;
    }
    SDL_GL_MakeCurrent(Headless.window, Headless.context);
    // This comes after SDL_GL_MakeCurrent so that the renderer starts with this window's context
    // current. It is skipped when the GLES 2 renderer is already in use.
    if (Headless.gles2Window && render::CurrentApi() != render::Api::Gles2 &&
        !render::UseGles2(SDL_GL_GetProcAddress)) {
        // The reason is read before DestroyGameWindow switches the renderer back to classic.
        const std::string reason = std::string("the GLES 2 renderer cannot start (") + render::Gles2Failure() + ")";
        DestroyGameWindow();
        return FailToOpenWindow(reason);
    }
    if (!Headless.gles2Window && render::CurrentApi() != render::Api::Classic)
        render::UseClassic();
    InitGLState();
    return true;
}

void DestroyGameWindow()
{
    if (!Headless.window)
        return;
    SDL_GL_MakeCurrent(Headless.window, nullptr);
    SDL_GL_DeleteContext(Headless.context);
    SDL_DestroyWindow(Headless.window);
    Headless.window = nullptr;
    Headless.context = nullptr;
    Headless.gles2Window = false;
    // With the classic renderer selected again, the next GLES 2 window finds CurrentApi different
    // and starts its renderer afresh for the new context.
    render::UseClassic();
}

void HeadlessRefuseWindows(bool refuse)
{
    Headless.refuseWindows = refuse;
}

void HeadlessUseGles2(bool gles2)
{
    Headless.gles2 = gles2;
}

bool HeadlessGles2Ready()
{
    return Headless.window && Headless.gles2Window && render::CurrentApi() == render::Api::Gles2;
}

std::uint64_t PortClockMicroseconds()
{
    return Headless.clockUs;
}

void ShowNote(const char* text, const char* caption)
{
    std::string line = std::string(caption ? caption : "") + ": " + (text ? text : "");
    // Logged before the push, which moves the string out of line.
    LogLine("norvex note: %s", line.c_str());
    Headless.notes.push_back(std::move(line));
}

bool MusicInit(int, int, unsigned) { return false; }
Song* MusicLoadSong(const char*) { return nullptr; }
void MusicPlaySong(Song*) {}
void MusicStopSong(Song*) {}
void MusicFreeSong(Song*) {}
void MusicClose() {}

void HeadlessSetClock(std::uint32_t ms)
{
    // Widened before multiplying: 5,000,000 ms is 5,000,000,000 us, more than 32 bits can hold.
    Headless.clockUs = std::uint64_t{ms} * 1000u;
}

void HeadlessAdvanceClock(std::uint32_t ms)
{
    Headless.clockUs += std::uint64_t{ms} * 1000u;  // ReadClockMs wraps at 2^32 like the real clock
}

void HeadlessAdvanceClockUs(std::uint64_t us)
{
    Headless.clockUs += us;
}

void HeadlessQueueEvent(const ShellEvent& event)
{
    Headless.events.push_back(event);
}

bool HeadlessPumpEvent()
{
    if (Headless.events.empty())
        return false;
    // The event is copied and popped before delivery, so whatever delivery sets off sees a queue
    // without it.
    const ShellEvent event = Headless.events.front();
    Headless.events.pop_front();
    DeliverShellEvent(event);
    return true;
}

ShellLoopHooks HeadlessLoopHooks()
{
    ShellLoopHooks hooks;
    hooks.pumpEvent = HeadlessPumpEvent;
    hooks.swapBuffers = HeadlessSwap;
    hooks.clockMicroseconds = PortClockMicroseconds;
    hooks.waitMicroseconds = HeadlessAdvanceClockUs;  // waiting is the clock moving on
    return hooks;
}

void HeadlessSetKey(int virtualKey, bool down)
{
    if (virtualKey < 0 || virtualKey >= static_cast<int>(Shell.KeyTable.size()))
        return;
    Shell.KeyTable[static_cast<std::size_t>(virtualKey)] = down ? 1 : 0;
}

void HeadlessSwap()
{
    // Without a window there is nothing to finish, but the frame still counts, so a loop can run
    // with no GL context.
    if (Headless.window)
        render::Finish();
    ++Headless.swapCount;
}

int HeadlessSwapCount()
{
    return Headless.swapCount;
}

std::vector<std::uint8_t> HeadlessReadPixels()
{
    if (!Headless.window)
        return {};
    constexpr std::size_t rowBytes = HeadlessWidth * 3;
    std::vector<std::uint8_t> bottomUp(rowBytes * HeadlessHeight);
    render::Finish();
    render::ReadPixels(0, 0, HeadlessWidth, HeadlessHeight, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // The rows were read bottom first, so row 0 of the result takes row 479 of the buffer and row
    // 479 takes row 0.
    for (int row = 0; row < HeadlessHeight; ++row)
        std::memcpy(topDown.data() + rowBytes * static_cast<std::size_t>(row),
                    bottomUp.data() + rowBytes * static_cast<std::size_t>(HeadlessHeight - 1 - row), rowBytes);
    return topDown;
}

bool HeadlessWindowOpen()
{
    return Headless.window != nullptr;
}

const std::vector<std::string>& HeadlessNotes()
{
    return Headless.notes;
}

void HeadlessReset()
{
    // The GLES 2 choice is not reset: a caller that wants a classic window next must call
    // HeadlessUseGles2(false).
    Headless.clockUs = 0;
    Headless.events.clear();
    Headless.swapCount = 0;
    Headless.notes.clear();
    Headless.refuseWindows = false;
    ResetShellState();
}
