// headless.h: the scripted platform used by tests and norvex-tool.
//
// CreateGameWindow opens a real 640x480 OpenGL context on SDL's offscreen video driver
// (no X server needed); the clock and the key table are whatever the caller scripts;
// notes are logged to stderr and kept; music is silent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int HeadlessWidth = 640;
constexpr int HeadlessHeight = 480;

// The millisecond clock ReadClockMs returns. Starts at 0; wraps like the real one.
void HeadlessSetClock(std::uint32_t ms);
void HeadlessAdvanceClock(std::uint32_t ms);

// Presses (true) or releases (false) a virtual key in Shell.KeyTable.
void HeadlessSetKey(int virtualKey, bool down);

// The end of a frame: glFinish (the offscreen surface has one buffer) and a count.
void HeadlessSwap();
int HeadlessSwapCount();

// The picture as 640 * 480 * 3 bytes of RGB, TOP row first (ready for an image file).
// Empty when no window is open.
std::vector<std::uint8_t> HeadlessReadPixels();

// Which drawing the next window gets: a GL 1.1 context drawn with the classic calls (the
// default), or a GLES 2 context drawn by the shader renderer. A window already open
// keeps its context. When the GLES 2 renderer cannot start, the window is closed again
// (so nothing is drawn through a context that cannot take the calls) and the reason is
// printed.
void HeadlessUseGles2(bool gles2);
// True while a window is open and drawn through the GLES 2 renderer.
bool HeadlessGles2Ready();

// True between CreateGameWindow and DestroyGameWindow.
bool HeadlessWindowOpen();

// Every ShowNote so far, as "caption: text".
const std::vector<std::string>& HeadlessNotes();

// Clock 0, all keys up (none held back for a frame), loop running, notes and swap count cleared. An open window
// stays open (tests share one context rather than paying for a new one each).
void HeadlessReset();
