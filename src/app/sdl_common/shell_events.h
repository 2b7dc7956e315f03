// shell_events.h: SDL events in the role of the window procedure, and the message loop.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

// The Windows virtual-key code for an SDL key, or 0 for a key the game has no code for.
int VirtualKeyFromSdl(SDL_Keycode key);

enum class ShellEventResult { Handled, Quit };

// Records key presses and releases in Shell.KeyTable; SDL_QUIT asks the loop to end.
// A key that goes down and up again between two frames stays down until a frame has
// run, so that even the shortest tap is seen by the game (frames are 30 ms apart).
ShellEventResult HandleShellEvent(const SDL_Event& event);

// Called after every frame: lets go of the keys whose release was held back for it.
void ReleaseKeysSeenByFrame();

// Forgets held-back releases (tests).
void ResetShellEvents();

struct MessageLoop {
    std::function<void()> frame;             // RunFrame
    std::function<void()> present;           // the buffer swap after each frame
    std::function<std::uint64_t()> clockUs;  // monotonic microseconds, for pacing only
};

// Runs until Shell.LoopRunning is cleared (one more present follows, then it returns 0)
// or an SDL_QUIT arrives (returns 0 at once, with no further frame). Every pending event
// is handled before a frame may start, and frames start Shell.FramePeriodMs apart (read
// afresh for every frame, so the game can change it); between frames the loop sleeps
// rather than spinning, and a late frame starts the next period afresh instead of
// bursting to catch up.
int RunMessageLoop(const MessageLoop& loop);

// Monotonic microseconds from SDL's performance counter.
std::uint64_t MonotonicMicroseconds();
