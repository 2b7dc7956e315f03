// headless.h: the scripted platform used by tests and norvex-tool.
//
// CreateGameWindow opens a real 640x480 OpenGL context on SDL's offscreen video driver
// (no X server needed); the clock, the key table and the events are whatever the caller
// scripts; notes are logged and kept; music is silent.
//
// It is also the smallest whole backend, and so the template for a new port (platform.h
// lists what a port writes): its window file is CreateGameWindow, DestroyGameWindow and
// HeadlessSwap; its events are HeadlessPumpEvent over a queue; its clock is
// PortClockMicroseconds with waiting as the clock moving on; its audio is the silent
// Music calls; HeadlessLoopHooks hands all of them to the shell core's RunShellLoop.
#pragma once

#include "app/shell_core.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int HeadlessWidth = 640;
constexpr int HeadlessHeight = 480;

// The millisecond clock ReadClockMs returns. Starts at 0; wraps like the real one.
void HeadlessSetClock(std::uint32_t ms);
void HeadlessAdvanceClock(std::uint32_t ms);
void HeadlessAdvanceClockUs(std::uint64_t us);

// Presses (true) or releases (false) a virtual key in Shell.KeyTable directly, as a
// replay sets the keys held for each frame (no tap rule: nothing is held back).
void HeadlessSetKey(int virtualKey, bool down);

// Events for RunShellLoop: queued here, taken one per loop iteration by
// HeadlessPumpEvent and delivered to the shell core (tap, Alt and focus rules).
void HeadlessQueueEvent(const ShellEvent& event);
bool HeadlessPumpEvent();

// The loop's hooks on this platform: the queue, HeadlessSwap, the scripted clock, and
// waits that move the clock on. The caller adds the frame.
ShellLoopHooks HeadlessLoopHooks();

// The end of a frame: glFinish (the offscreen surface has one buffer) and a count.
void HeadlessSwap();
int HeadlessSwapCount();

// The picture as 640 * 480 * 3 bytes of RGB, TOP row first (ready for an image file).
// Empty when no window is open.
std::vector<std::uint8_t> HeadlessReadPixels();

// Which drawing the next window gets: a GL 1.1 context drawn with the classic calls (the
// default), or a GLES 2 context drawn by the shader renderer. A window already open
// keeps its context. When the GLES 2 renderer cannot start, the window is closed again
// (so nothing is drawn through a context that cannot take the calls) and
// CreateGameWindow fails with the reason (FailToOpenWindow).
void HeadlessUseGles2(bool gles2);
// True while a window is open and drawn through the GLES 2 renderer.
bool HeadlessGles2Ready();

// While true, CreateGameWindow fails as on a machine with no display (FailToOpenWindow:
// a note, a log line, a Quit with kWindowFailureExitCode). A window already open stays.
void HeadlessRefuseWindows(bool refuse);

// True between CreateGameWindow and DestroyGameWindow.
bool HeadlessWindowOpen();

// Every ShowNote so far, as "caption: text".
const std::vector<std::string>& HeadlessNotes();

// Clock 0, no queued events, the shell state reset (all keys up, none held back, loop
// running), notes and swap count cleared, windows no longer refused. An open window
// stays open (tests share one context rather than paying for a new one each).
void HeadlessReset();
