// frame_input.h: where each frame's keys and clock come from (the player, or a recording
// played back) and the recording of them, for every backend's loop.
//
// The game reads the key table once a frame and measures the frame on ReadClockMs, so
// those two are all a recording needs. The loops run every frame through RunInputFrame;
// with neither a recording nor a playback started it only runs the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// From the next frame on, every frame is written to the recording at `path` (replaced if
// it exists). False, with a one-line message, when the file cannot be created.
bool StartRecordingFrames(const std::string& path, std::string& error);

// Reads and checks the whole recording at `path`; from the next frame on, the frames
// take their keys and clock from it and the player only watches. False, with a one-line
// message, for a recording that cannot be read, is damaged or is of another version.
bool StartPlayingFrames(const std::string& path, std::string& error);

// What the command line asked for: a recording to play and one to make (either path may
// be empty for none). Relative paths are taken from `startedIn`, the working directory the
// player started the game in (it moves to the game's data before this). False, with a
// one-line message, when either cannot start.
bool StartFrameInput(const std::string& recordPath, const std::string& playPath, const std::string& startedIn,
                     std::string& error);

// Runs one frame of the loop. The first frame (the game loading) is neither recorded nor
// taken from the recording. During playback, a frame sees the recorded keys in the key
// table (the player's own are put back afterwards) and the recorded milliseconds on the
// game's clock; when the recording has no frames left, or the player has held Escape for
// a second, the loop ends as on a quit (status 0) and no frame runs.
void RunInputFrame(const std::function<void()>& frame);

// After the loop: a recording being made gets its last run and its end line. False,
// with a message, when the file could not be written whole.
bool FinishFrameInput(std::string& error);

// ReadClockMs's answer for a reading of the port's clock: the recording's own clock
// during playback, the port's otherwise. Noted as the game's latest clock reading, which
// is what the next frame measures from.
std::uint32_t GameClockMs(std::uint32_t portMs);

// No recording, no playback, no frames seen (tests).
void ResetFrameInput();
