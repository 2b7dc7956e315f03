// frame_input.cpp: frames recorded as they run, or fed from a recording.
#include "app/frame_input.h"

#include "app/platform.h"
#include "app/recording_format.h"
#include "app/recording_writer.h"
#include "app/shell_core.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// How long the player holds Escape to leave a playback (Escape alone is the recording's).
constexpr std::uint64_t kLeaveHoldUs = 1000000;

// The recording being played and the place reached in it. A run is a stretch of frames with the
// same keys and milliseconds, so the position is a run index plus the frames already taken from
// that run.
struct Playback {
    bool active = false;
    std::vector<RecordedScore> table;  // the highscore table the session started from
    std::vector<RecordedRun> runs;
    std::size_t run = 0;
    long long frameInRun = 0;
    std::uint32_t clockMs = 0;  // the game's clock: the recorded milliseconds added up
    bool escapeHeld = false;
    std::uint64_t escapeSinceUs = 0;
};

struct FrameInputState {
    long long frames = 0;          // frames run so far, the loading one included
    std::uint32_t lastReadMs = 0;  // the game's latest clock reading
    RecordingWriter writer;
    Playback playback;
};
FrameInputState Input;

// True while the player has held Escape down for a second (real time, not the game's).
bool PlayerLeaves(Playback& playback)
{
    // Reads the player's own keys, so it must run before RunInputFrame puts the recorded ones in
    // the table.
    if (!Shell.KeyTable[KeyEscape]) {
        playback.escapeHeld = false;
        return false;
    }
    const std::uint64_t now = PortClockMicroseconds();
    // The first frame with Escape down only notes the time; letting go starts the count over.
    if (!playback.escapeHeld) {
        playback.escapeHeld = true;
        playback.escapeSinceUs = now;
    }
    return now - playback.escapeSinceUs >= kLeaveHoldUs;
}

// The next recorded frame; false when there is none.
bool NextRecordedFrame(Playback& playback, const RecordedRun*& frame)
{
    // A loop and not a single step, so that runs of zero frames are skipped. A run of 3 frames is
    // handed out at frameInRun 0, 1 and 2, and the fourth call moves on.
    while (playback.run < playback.runs.size() && playback.frameInRun >= playback.runs[playback.run].frames) {
        ++playback.run;
        playback.frameInRun = 0;
    }
    if (playback.run >= playback.runs.size())
        return false;
    // Points into playback.runs, so it holds only while that vector is left alone.
    frame = &playback.runs[playback.run];
    ++playback.frameInRun;
    return true;
}

// Ends the loop as a quit would, with status 0.
void EndLoop()
{
    ShellEvent quit;
    quit.kind = ShellEventKind::Quit;
    DeliverShellEvent(quit);
}

}  // namespace

bool StartRecordingFrames(const std::string& path, std::string& error)
{
    return Input.writer.Open(path, error);
}

bool StartPlayingFrames(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the recording " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Playback playback;
    std::string why;
    Recording recording;
    if (file.bad() || !ParseRecording(text, recording, why)) {
        error = path + ": " + (file.bad() ? std::string("cannot be read") : why);
        return false;
    }
    playback.runs = std::move(recording.runs);
    playback.table = std::move(recording.table);
    playback.active = true;
    // Installed only once everything has parsed; a failed start leaves the earlier playback state
    // as it was.
    Input.playback = std::move(playback);
    return true;
}

bool StartFrameInput(const std::string& recordPath, const std::string& playPath, const std::string& startedIn,
                     std::string& error)
{
    // Relative paths are resolved against startedIn, so they do not depend on the current
    // directory at this moment.
    const auto from = [&startedIn](const std::string& path) {
        const std::filesystem::path given(path);
        return given.is_relative() && !startedIn.empty() ? (std::filesystem::path(startedIn) / given).string() : path;
    };
    // The playback is read first, so a recording that cannot be played stops the start before the
    // output file is opened.
    if (!playPath.empty() && !StartPlayingFrames(from(playPath), error))
        return false;
    return recordPath.empty() || StartRecordingFrames(from(recordPath), error);
}

void RunInputFrame(const std::function<void()>& frame)
{
    // The first call is the loading frame, which is neither played nor recorded. Both sides skip
    // it, so the first recorded frame lines up with the first played one.
    const bool loading = Input.frames++ == 0;
    Playback& playback = Input.playback;
    const bool played = playback.active && !loading;
    std::array<std::uint8_t, 256> players{};
    if (played) {
        const RecordedRun* recorded = nullptr;
        if (PlayerLeaves(playback) || !NextRecordedFrame(playback, recorded)) {
            EndLoop();
            return;
        }
        // The player's keys are set aside while the frame sees only the recorded ones, and are put
        // back afterwards so that PlayerLeaves can find a held Escape next time.
        players = Shell.KeyTable;
        Shell.KeyTable.fill(0);
        for (int key : recorded->keys)
            Shell.KeyTable[static_cast<std::size_t>(key)] = 1;
        // Advanced before frame() runs, so that clock readings inside the frame already include
        // this frame's milliseconds.
        playback.clockMs += recorded->ms;
    }
    const bool recording = Input.writer.IsOpen() && !loading;
    const std::uint32_t before = Input.lastReadMs;
    std::vector<int> keys;
    // Taken before the frame, so the recording holds the keys it started with even if the game
    // changes the table while running.
    if (recording)
        keys = KeysDown(Shell.KeyTable);
    frame();
    if (recording)
        Input.writer.AddFrame(keys, Input.lastReadMs - before);
    if (played)
        Shell.KeyTable = players;
}

bool FinishFrameInput(std::string& error)
{
    return Input.writer.Finish(error);
}

// During playback portMs is ignored and the reading stays the same throughout a frame. The value
// is kept because RunInputFrame measures recorded frames by it.
std::uint32_t GameClockMs(std::uint32_t portMs)
{
    Input.lastReadMs = Input.playback.active ? Input.playback.clockMs : portMs;
    return Input.lastReadMs;
}

bool PlayingRecording()
{
    // Stays true after the last recorded frame, until ResetFrameInput clears it.
    return Input.playback.active;
}

bool RecordingGame()
{
    return Input.writer.IsOpen();
}

void NoteStartingTable(const std::vector<RecordedScore>& table)
{
    Input.writer.AddTable(table);
}

bool RecordedStartingTable(std::vector<RecordedScore>& table)
{
    // An empty recorded table counts as none, and the caller's table is then left untouched.
    if (!Input.playback.active || Input.playback.table.empty())
        return false;
    table = Input.playback.table;
    return true;
}

void ResetFrameInput()
{
    std::string ignored;
    Input.writer.Finish(ignored);
    // Back at zero, the next RunInputFrame counts as the loading frame again.
    Input.frames = 0;
    Input.lastReadMs = 0;
    Input.playback = Playback{};
}
