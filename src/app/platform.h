// platform.h: everything the game asks of the machine it runs on.
//
// A backend (src/app/sdl for the real game, src/app/headless for tests and tools, later
// src/app/win32) provides every function declared here; the game includes nothing else
// from the platform. What the game relies on:
//   - IsKeyDown over the KeyTable, indexed by Windows virtual-key codes;
//   - one RunFrame call per loop iteration, followed by a buffer swap (the backend's
//     main loop does both);
//   - a current OpenGL context in the state InitGLState sets, once CreateGameWindow
//     has returned;
//   - the loop ending after StopMainLoop.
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

// The shell's state: the key table, the loop flag and the frame pace. Written by the
// backend's event handling (the role of the window procedure), StopMainLoop and
// SetFramePeriod; everybody else reads.
struct ShellState {
    std::array<std::uint8_t, 256> KeyTable{};  // 1 while a key is down
    bool LoopRunning = true;
    // The shortest time between the starts of two frames. The head moves a fixed
    // distance per frame and FrameStep 1.0 means 30 ms, so play is tuned for this pace.
    std::uint32_t FramePeriodMs = kPlayFramePeriodMs;
};
extern ShellState Shell;

// Non-zero while the key with this virtual-key code is down. A plain table read; codes
// outside 0..255 read as up.
int IsKeyDown(int key);

// Opens the game's window with a double-buffered GL context, makes the context current
// and calls InitGLState. A null title becomes "Untitled".
void CreateGameWindow(const char* title, int width, int height);

// The fixed GL state every screen starts from (shared by all backends).
void InitGLState();

// Restores the display mode and destroys the context and the window.
void DestroyGameWindow();

// Ends the main loop after the current iteration.
void StopMainLoop();
// From the next frame on, frames start at least `ms` apart.
void SetFramePeriod(std::uint32_t ms);

// Milliseconds from an arbitrary origin; wraps at 2^32. Take differences in uint32_t.
std::uint32_t ReadClockMs();

// A blocking message box in the game; a log line on stderr when headless.
void ShowNote(const char* text, const char* caption);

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
