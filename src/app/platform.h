// platform.h: everything the game asks of the machine it runs on, and the contract a port
// keeps. The game includes nothing else from the platform.
//
// Three backends exist: src/app/sdl (the game on Linux), src/app/win32 (the game on
// Windows) and src/app/headless (tests and tools; the smallest one, and the template for
// a new port). What the game relies on, whatever the backend:
//   - IsKeyDown over Shell.KeyTable, indexed by Windows virtual-key codes;
//   - one RunFrame call per frame, followed by a buffer swap;
//   - a current OpenGL context in the state InitGLState sets once CreateGameWindow has
//     returned true; when it returns false the player has been told and the loop ends;
//   - the loop ending after the swap that follows StopMainLoop.
//
// The rules every port keeps are written once, in the shell core (src/app/shell_core.h,
// shell_loop.cpp, shell_events.cpp), so a port keeps them by going through it:
//   - Pacing: frames start Shell.FramePeriodMs apart (read afresh for every frame, set by
//     the game through SetFramePeriod); the loop waits in between instead of spinning; a
//     late frame starts the next period afresh, with no burst to catch up. Every pending
//     event is handled before a frame starts.
//   - Taps: a key pressed and released between two frames is down for exactly one frame;
//     a key held stays down, through auto-repeat, until it is released.
//   - Alt: a key pressed with Alt held (a system key) is never recorded; a release always
//     is, so nothing stays stuck.
//   - Focus: when the window loses the keyboard every held key is let go (it would never
//     hear the release); Shell.HasFocus says whether it has it. Frames go on.
//   - Quit: the system's request to close (the window destroyed, SDL_QUIT) ends the loop
//     at once, with no shutdown frame. A window that cannot be opened ends it the same
//     way after that frame, with exit status 1, once the player has been told why.
//   - The ready file: after the second swap (the first drawn frame) the file named by
//     NORVEX_READY_FILE appears, holding the process id.
//   - Start-up: the working directory becomes the data directory (EnterDataDirectory).
//
// A new port writes, in src/app/<port>/, four small files and an entry point:
//   - window: CreateGameWindow (FailToOpenWindow where it cannot), DestroyGameWindow
//     (here) and a swap hook;
//   - events: a pump hook that takes one system event, turns it into a ShellEvent (key
//     down/up with a virtual-key code and the Alt flag, quit, focus, resize) and hands it
//     to DeliverShellEvent, plus the table of its own key codes;
//   - clock: PortClockMicroseconds (through MicrosecondsFromCounter) and a wait hook;
//   - audio: the Music calls below (silent ones are allowed);
//   - services: ShowNote and a LogLine sink where stderr is no use;
//   - entry point: ReadStartup (src/app/startup.h: the command line and the settings
//     file), EnterDataDirectory unless --data chose the directory, then RunShellLoop
//     with the hooks and RunFrame.
// src/app/headless/headless.h shows each of them in its simplest form.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Windows virtual-key codes the game reads. Letters A..Z are 'A'..'Z' (65..90).
enum VirtualKey : int {
    KeyBackspace = 8,
    KeyEnter = 13,
    KeyEscape = 27,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
};

constexpr std::uint32_t kPlayFramePeriodMs = 30;

// The shell's state: the key table, the loop flag, the frame pace and what the window
// last reported. Written by the shell core (from the backend's events), StopMainLoop and
// SetFramePeriod; everybody else reads.
struct ShellState {
    std::array<std::uint8_t, 256> KeyTable{};  // 1 while a key is down
    bool LoopRunning = true;
    // The shortest time between the starts of two frames. The head moves a fixed
    // distance per frame and FrameStep 1.0 means 30 ms, so play is tuned for this pace.
    std::uint32_t FramePeriodMs = kPlayFramePeriodMs;
    bool HasFocus = true;  // the window has the keyboard
    int WindowWidth = 0;   // the client size the window last reported; 0 before that
    int WindowHeight = 0;
    // The tap rule's bookkeeping: keys that went down since the last frame started, and
    // those of them whose release waits until a frame has seen them.
    std::array<bool, 256> PressedSinceFrame{};
    std::array<bool, 256> ReleaseHeld{};
    bool QuitRequested = false;  // a Quit event came; the loop ends without another frame
    int ExitCode = 0;
};
extern ShellState Shell;

// Non-zero while the key with this virtual-key code is down. A plain table read; codes
// outside 0..255 read as up.
int IsKeyDown(int key);

// Opens the game's window with a double-buffered GL context, makes the context current
// and calls InitGLState. A null title becomes "Untitled". False when the window or its
// context cannot be made: the player has been told why (a note and a log line) and the
// loop ends after the current frame with a non-zero exit status; the caller must not
// draw.
bool CreateGameWindow(const char* title, int width, int height);

// The fixed GL state every screen starts from (shared by all backends).
void InitGLState();

// Restores the display mode and destroys the context and the window.
void DestroyGameWindow();

// Every field of Shell back to its start value (tests, tools, replays).
void ResetShellState();

// Ends the main loop after the current iteration.
void StopMainLoop();
// From the next frame on, frames start at least `ms` apart.
void SetFramePeriod(std::uint32_t ms);

// Milliseconds from an arbitrary origin; wraps at 2^32. Take differences in uint32_t.
std::uint32_t ReadClockMs();

// True while a recording plays back (--play): the frames take their keys and clock from
// it and the player only watches, so nothing the game keeps (the highscore table) may
// replace the player's own.
bool PlayingRecording();

// One entry of the highscore table, from the top, as a recording keeps it.
struct RecordedScore {
    std::string name;
    std::int32_t score = 0;
    bool operator==(const RecordedScore& other) const { return name == other.name && score == other.score; }
};
// True while the session is being recorded (--record).
bool RecordingGame();
// The table a session starts from decides where its scores land, so a recording keeps it:
// the game hands it over once, while it loads. Ignored unless a recording is being made.
void NoteStartingTable(const std::vector<RecordedScore>& table);
// While a recording plays back: the table it was made from, true; false when none plays
// or the recording holds no table (an older one), and the player's table stands in.
bool RecordedStartingTable(std::vector<RecordedScore>& table);

// A blocking message box in the game; a log line on stderr when headless.
void ShowNote(const char* text, const char* caption);

// One line for the player or a developer to read later, formatted like printf (no
// newline needed): stderr on Linux; on Windows, where the game has no console, the log
// file norvex.log in the player's folder (%APPDATA%\norvex) and the debugger output.
#if defined(__MINGW32__)
#define NORVEX_PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#elif defined(__GNUC__)
#define NORVEX_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define NORVEX_PRINTF_FORMAT(f, a)
#endif
void LogLine(const char* format, ...) NORVEX_PRINTF_FORMAT(1, 2);

// ---- Files ----
// The few file services whose operating-system calls differ between ports; the game
// otherwise reads its files with the standard library. Paths may use '/' everywhere;
// relative ones start from the working directory.

// True when `path` names a regular file (following symbolic links): not a directory,
// FIFO or device, whose reading could block or mean nothing.
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// True when anything at all stands at `path`, a dangling symbolic link included.
bool PathExists(const std::string& path);

// Opens a regular file for reading, in binary mode, without ever blocking on a FIFO or
// device in its place; null when there is no regular file to read.
std::FILE* OpenRegularFile(const std::string& path);

// True when the game may create files in the directory `path` (false for a missing one).
bool IsWritableDirectory(const std::string& path);

// The names of the entries directly inside `directory` ("." and ".." left out), in no
// particular order; empty when it cannot be listed. Texture loading looks names up in it
// without regard to case, as models made on Windows expect.
std::vector<std::string> ListDirectory(const std::string& directory);

// The player's own folder for the game's files, created if missing:
// $XDG_DATA_HOME/norvex, or ~/.local/share/norvex when XDG_DATA_HOME is unset or not
// absolute, on Linux; %APPDATA%\norvex on Windows. Empty when there is no such place or
// it cannot be made.
std::string PlayerDataDirectory();

// Where the player's settings belong: $XDG_CONFIG_HOME/norvex, or ~/.config/norvex when
// XDG_CONFIG_HOME is unset or not absolute, on Linux; %APPDATA%\norvex on Windows. Only
// the name: the directory may not exist yet (MakeDirectories makes it). Empty when
// there is no such place.
std::string PlayerConfigDirectory();

// Creates the directory `path` and every missing one above it; true when it stands as a
// directory afterwards.
bool MakeDirectories(const std::string& path);

// Replaces the file at `path` with `bytes`, all or nothing: the bytes go to a new file in
// the same directory, which is flushed to the disk and renamed over the old one, so that
// neither a crash nor a full disk leaves half a file. The new file keeps the old one's
// permissions (a first file gets those a plain create gives). In Text mode every '\n' is
// written as the platform's line end (CR LF on Windows). On failure the old file is as it
// was, nothing is left beside it, `failure` says which step failed and why, and false
// returns.
enum class FileContent { Binary, Text };
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes, FileContent content,
                           std::string& failure);

// Tracker-module music, in the shape of the classic sound-library calls: open the
// device, load a song, play it (looping), stop, free, close. Every call is safe with a
// null song and after a failed MusicInit; without a device the game stays silent.
struct Song;
bool MusicInit(int mixRate, int maxChannels, unsigned flags);
Song* MusicLoadSong(const char* path);
void MusicPlaySong(Song* song);
void MusicStopSong(Song* song);
void MusicFreeSong(Song* song);
void MusicClose();
