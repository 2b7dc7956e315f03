// shell_core.h: the shell written once for every backend, and the hooks a backend fills.
//
// The core owns the paced loop, the key rules (taps, Alt, focus), the ready file, the
// data-directory search and the clock arithmetic. A backend only turns its system's
// events into ShellEvents, swaps buffers, reads a counter and waits; see platform.h for
// the whole list of what a port writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a backend's events mean to the shell. Every system event a backend takes counts
// as one loop iteration, even one that means nothing (None).
enum class ShellEventKind { None, KeyDown, KeyUp, Quit, FocusGained, FocusLost, Resized };

struct ShellEvent {
    ShellEventKind kind = ShellEventKind::None;
    int virtualKey = 0;      // KeyDown, KeyUp: a Windows virtual-key code, 0 for none
    bool systemKey = false;  // KeyDown: pressed with Alt held (a system key)
    int width = 0;           // Resized: the new client size in pixels
    int height = 0;
    int exitCode = 0;  // Quit: what the process returns
};

// Applies one event to Shell: the key table under the tap, Alt and focus rules, the
// focus flag, the window size, or the request to quit.
void DeliverShellEvent(const ShellEvent& event);

// After every frame: lets go of the keys whose release was held back for it.
void ReleaseKeysSeenByFrame();

// ---- Game keys and what holds them ----
// A game key (a virtual-key code in Shell.KeyTable) is down while anything holds it: its
// own keyboard key, a keyboard key bound to it, a controller's button. Each holder is a
// source number: 0..255 are the keyboard's keys, by virtual-key code; other devices
// number their buttons and stick directions from kFirstDeviceKeySource up, one number
// each, so that letting go of one never lets go of a key another still holds. Every
// source goes through the same tap rule; a lost focus lets go of every holder.

// While `extraKey` is held, `gameKey` reads as down too (A as Left, say). Both are
// virtual-key codes; the extra key keeps its own code as well, so a name can still be
// typed with it.
struct KeyBinding {
    int gameKey;
    int extraKey;
};
// Replaces every binding (the settings file's). Keys held now stay as they are.
void SetKeyBindings(const std::vector<KeyBinding>& bindings);

constexpr int kFirstDeviceKeySource = 256;
// `source` holds, or lets go of, the game key `virtualKey`. A second press from the same
// source (auto-repeat) changes nothing; a release from a source that did not hold it lets
// the key go only when nothing else holds it. DeliverShellEvent calls these for the
// keyboard; another input device calls them directly, between frames, like an event.
void PressGameKey(int source, int virtualKey);
void ReleaseGameKey(int source, int virtualKey);

// The loop's hooks. Every one must be set.
struct ShellLoopHooks {
    // Takes one pending system event, if any, and hands what it means to
    // DeliverShellEvent. False when nothing was waiting.
    std::function<bool()> pumpEvent;
    std::function<void()> frame;        // RunFrame
    std::function<void()> swapBuffers;  // presents the frame; nothing without a window
    std::function<std::uint64_t()> clockMicroseconds;  // monotonic
    // Sleeps for at most this long; may return early (when an event arrives, say).
    std::function<void(std::uint64_t)> waitMicroseconds;
    // Written into the ready file (the process id).
    unsigned long processId = 0;
};

// The loop: every pending event is handled before a frame may start; frames start
// Shell.FramePeriodMs apart (read afresh for every frame) and the loop waits in between;
// a late frame starts the next period afresh, with no burst to catch up. Ends after the
// swap that follows StopMainLoop (returns 0), or at once on a Quit event (returns its
// exit code, with no further frame). After the second swap (the first drawn frame) the
// ready file is written, when NORVEX_READY_FILE names one.
int RunShellLoop(const ShellLoopHooks& hooks);

// Counts swaps and, after the second (the first drawn frame), writes the ready file when
// NORVEX_READY_FILE names one. RunShellLoop keeps one; another loop calls AfterSwap
// after each of its swaps.
class ReadySignal {
public:
    explicit ReadySignal(unsigned long processId);
    void AfterSwap();

private:
    const char* path_;
    unsigned long processId_;
    int swaps_ = 0;
};

// Writes `processId` and a newline to `path` through a file beside it and a rename, so a
// reader never sees half of it. False when it could not be written.
bool WriteReadyFile(const std::string& path, unsigned long processId);

// Where the working directory has no "Data" folder, makes the first of these that has
// one the working directory: `executableDirectory`, then ../share/norvex beside it (an
// installed game under any prefix), then `installedDirectory` (the data directory the
// build was configured to install to; null for none). Otherwise leaves it alone.
// Returns the directory entered, or "" when it stayed.
std::string EnterDataDirectory(const std::string& executableDirectory, const char* installedDirectory);

// Microseconds from a counter running at `frequency` ticks per second, without the
// overflow of ticks * 1000000 on counters that run for weeks.
std::uint64_t MicrosecondsFromCounter(std::uint64_t ticks, std::uint64_t frequency);

// The port's monotonic clock in microseconds; ReadClockMs is derived from it. Written
// by each backend (its clock file).
std::uint64_t PortClockMicroseconds();

// What the process returns when the game's window or its GL context could not be made.
constexpr int kWindowFailureExitCode = 1;

// A backend's CreateGameWindow when the window or its context cannot be made (no
// display, no OpenGL): logs `reason`, shows it to the player in a note and delivers a
// Quit with kWindowFailureExitCode, so the loop ends after the current frame instead of
// running without a picture. Returns false, for CreateGameWindow to return.
bool FailToOpenWindow(const std::string& reason);

// Where LogLine's lines go. The default writes them to stderr; a backend without a
// console installs its own at start. Null restores the default.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);
