// recording_format.h: the text format of a recorded game, read and written here only.
//
// A recording holds, for every frame after the first (the first loads the game and reads
// no keys), the keys down in the key table as the frame read it and the milliseconds the
// frame measured on the game's clock (how far ReadClockMs moved since the game last read
// it). Those two determine everything the game does, given the highscore table the
// session started from, which the recording holds too; a recording played back through
// the same frames from the same table repeats the session exactly.
//
//   norvex-recording 2
//   table 5000 cobra
//   table 15 mamba
//   table 0
//   12 @30
//   3 enter @31
//   40 left vk16 @29
//   end 55 9c1f0e5a7b3d2c41
//
// - The first line names the format and its version. A reader plays its own version and
//   the older ones whose lines it still reads the same way; a change in what a line
//   means, or in the rules the frames drive, takes a new number. Version 1 had no table.
// - Then, before the first frame line, the table: one "table SCORE [NAME]" line per
//   entry from the top (at most kMaxRecordedScores). SCORE is a signed 32-bit number;
//   NAME is the name's bytes with "%", "#", spaces, control and non-ASCII bytes written
//   as %XX (two hex digits), and is left out for an empty name. A recording without
//   these lines plays against the player's table as it stands.
// - Then one line per run of identical frames: "COUNT [KEY ...] @MS" (COUNT >= 1 frames,
//   each with these keys down and MS milliseconds measured, 0..4294967295). Keys are the
//   replay script's names (left, right, up, down, enter, escape, backspace, a..z, any
//   case); a key without a name is "vk" and its virtual-key code (vk16), 1..255.
// - "#" starts a comment and blank lines are allowed, as in a script.
// - The last line is "end FRAMES CHECKSUM": the number of frames above, and 16 hex digits
//   of FNV-1a (64 bits) over every line before it, each taken without its line end
//   (LF or CR LF) and followed by one LF. Nothing but blank lines may follow it.
// A file whose first line, a frame line, the frame count or the checksum is wrong, or
// whose end line is missing (a game that crashed, a file cut short), is refused whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/platform.h"

constexpr int kRecordingVersion = 2;
constexpr int kOldestRecordingVersion = 1;  // what this game still plays
constexpr int kMaxRecordedScores = 100;
constexpr std::size_t kMaxRecordedNameBytes = 254;

// Frames in a row with the same keys and the same measured time.
struct RecordedRun {
    long long frames = 0;
    std::vector<int> keys;  // virtual-key codes held down, ascending
    std::uint32_t ms = 0;
    bool operator==(const RecordedRun& other) const
    {
        return frames == other.frames && keys == other.keys && ms == other.ms;
    }
};

// FNV-1a over the lines of a recording, each with an LF.
class RecordingChecksum {
public:
    void AddLine(const std::string& line);
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// What a reader gets from a recording.
struct Recording {
    std::vector<RecordedScore> table;  // the table the session started from; may be empty
    std::vector<RecordedRun> runs;
};

// True when the text starts like a recording (of any version): callers that also take
// key scripts tell the two apart by this.
bool LooksLikeRecording(const std::string& text);

// Reads a whole recording. False with a one-line message (naming the line where there is
// one) for anything the format above does not allow; `recording` is then empty.
bool ParseRecording(const std::string& text, Recording& recording, std::string& error);

// The lines a writer puts out, without their line ends.
std::string RecordingHeaderLine();
std::string RecordingTableLine(const RecordedScore& entry);
std::string RecordingRunLine(const RecordedRun& run);
std::string RecordingEndLine(long long frames, std::uint64_t checksum);

// The keys down in a key table, ascending (code 0 is no key and is never listed).
std::vector<int> KeysDown(const std::array<std::uint8_t, 256>& table);

// A key's name in recordings and scripts, and back: -1 for a name that is none.
std::string RecordingKeyName(int virtualKey);
int RecordingKeyCode(const std::string& name);
