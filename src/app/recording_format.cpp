// recording_format.cpp: reading and writing the lines of a recorded game.
#include "app/recording_format.h"

#include "app/platform.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The first word of every recording: RecordingHeaderLine writes it, and LooksLikeRecording and
// ParseRecording compare against it, so a change here makes existing recordings unreadable.
constexpr char kMagic[] = "norvex-recording";

// Far beyond any session (a year of frames is 10^9), and far from overflowing the sum.
constexpr long long kMaxFrames = 1000000000000000LL;

// Read in both directions, by RecordingKeyName and RecordingKeyCode. The names end up in saved
// recordings, so renaming one turns it into an unknown key in older files.
const struct {
    const char* name;
    int code;
} kNamedKeys[] = {{"left", KeyLeft},   {"right", KeyRight},   {"up", KeyUp},
                  {"down", KeyDown},   {"enter", KeyEnter},   {"escape", KeyEscape},
                  {"backspace", KeyBackspace}};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// A decimal number no greater than `max`; false for anything else (signs, spaces, huge).
bool ReadNumber(const std::string& text, unsigned long long max, unsigned long long& value)
{
    // Nineteen digits at most make 9999999999999999999, which still fits in 64 bits, so the sum
    // below cannot wrap before it is compared with `max`. Leading zeros count towards the
    // nineteen.
    if (!AllDigits(text) || text.size() > 19)
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value <= max;
}

std::vector<std::string> Words(const std::string& line)
{
    // Without a '#', find gives npos and substr keeps the whole line. A '#' cuts even in the
    // middle of a word: "30 left#x @5" leaves "30" and "left".
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Reads "FRAMES [KEY...] @MILLISECONDS": "120 left up @3600" gives 120 frames, keys 37 and 38, and
// ms 3600. `words` must not be empty, which ParseRecording ensures by skipping blank lines first.
// The keys are appended, so `run` has to come in fresh.
bool ParseRunLine(const std::vector<std::string>& words, RecordedRun& run, std::string& why)
{
    unsigned long long number = 0;
    if (!ReadNumber(words[0], static_cast<unsigned long long>(kMaxFrames), number) || number == 0) {
        why = "\"" + words[0] + "\" is not a frame count (1 or more)";
        return false;
    }
    run.frames = static_cast<long long>(number);
    const std::string& time = words.back();
    if (words.size() < 2 || time[0] != '@' || !ReadNumber(time.substr(1), 0xFFFFFFFFull, number)) {
        why = "the line does not end in @MILLISECONDS";
        return false;
    }
    run.ms = static_cast<std::uint32_t>(number);
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        const int code = RecordingKeyCode(words[i]);
        if (code < 0) {
            why = "unknown key \"" + words[i] + "\"";
            return false;
        }
        // Codes are compared rather than words, so "left vk37" is caught as the same key twice.
        if (std::find(run.keys.begin(), run.keys.end(), code) != run.keys.end()) {
            why = "key \"" + words[i] + "\" listed twice";
            return false;
        }
        run.keys.push_back(code);
    }
    // Ascending order, as KeysDown gives it, so that "up left" and "left up" yield equal runs.
    std::sort(run.keys.begin(), run.keys.end());
    return true;
}

// A name byte that stands for itself in a table line; the rest are written %XX, so that
// a name is one word and never starts a comment.
bool PlainNameByte(unsigned char c)
{
    return c > ' ' && c < 0x7f && c != '%' && c != '#';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "table SCORE [NAME]".
bool ParseTableLine(const std::vector<std::string>& words, RecordedScore& entry, std::string& why)
{
    const std::string score = words.size() > 1 ? words[1] : std::string();
    const bool negative = !score.empty() && score[0] == '-';
    unsigned long long magnitude = 0;
    // ReadNumber takes no sign, so the '-' is cut off first and a negative score may be one larger
    // in size: -2147483648 passes, 2147483648 is refused. A lone "-" leaves no digits and is
    // refused too.
    if (words.size() < 2 || words.size() > 3 ||
        !ReadNumber(score.substr(negative ? 1 : 0), negative ? 0x80000000ull : 0x7FFFFFFFull, magnitude)) {
        why = "a bad table line (expected \"table SCORE [NAME]\", SCORE a 32-bit number)";
        return false;
    }
    // Negated as a long long, because the magnitude 2147483648 has no positive int32_t form.
    entry.score = static_cast<std::int32_t>(negative ? -static_cast<long long>(magnitude)
                                                     : static_cast<long long>(magnitude));
    entry.name.clear();
    const std::string name = words.size() == 3 ? words[2] : std::string();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            entry.name += name[i];
            continue;
        }
        // Both digits must lie inside the name: "%41" gives 4 * 16 + 1 = 65, an 'A', while "%4" at
        // the end leaves `high` at -1. `low` is then -1 as well, so the one test below covers
        // both.
        const int high = i + 2 < name.size() ? HexDigit(name[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(name[i + 2]) : -1;
        if (low < 0) {
            why = "a bad name in a table line (\"%\" must start two hex digits)";
            return false;
        }
        entry.name += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Measured after decoding, so a byte written as %XX counts once, not three times.
    if (entry.name.size() > kMaxRecordedNameBytes) {
        why = "a name longer than " + std::to_string(kMaxRecordedNameBytes) + " bytes in a table line";
        return false;
    }
    return true;
}

// Empties the recording before reporting, so a caller never sees the lines read before the bad
// one. It returns false so that each refusal is a single return statement.
bool Refuse(Recording& recording, std::string& error, const std::string& why)
{
    recording = Recording{};
    error = why;
    return false;
}

}  // namespace

// One FNV-1a step per byte, then one for the line end. The '\n' keeps the split into lines part of
// the sum: "ab" and "c" give other input than "a" and "bc". Callers pass the line without its own
// end.
void RecordingChecksum::AddLine(const std::string& line)
{
    for (char c : line) {
        hash_ ^= static_cast<unsigned char>(c);
        hash_ *= 0x100000001b3ull;
    }
    hash_ ^= static_cast<unsigned char>('\n');
    hash_ *= 0x100000001b3ull;
}

// Only the first word of the first line is looked at; a bad version or a damaged body still passes
// here and is refused by ParseRecording.
bool LooksLikeRecording(const std::string& text)
{
    const std::vector<std::string> words = Words(text.substr(0, text.find('\n')));
    return !words.empty() && words[0] == kMagic;
}

// Takes the lines in a fixed order: header, table lines, runs, the end line, then nothing but
// blank lines. Each line before the end line goes into the checksum as it stands, comments and
// blanks included, so an edited comment also makes the file fail. `recording` keeps its contents
// only when true returns.
bool ParseRecording(const std::string& text, Recording& recording, std::string& error)
{
    recording = Recording{};
    std::vector<RecordedRun>& runs = recording.runs;
    RecordingChecksum checksum;
    long long frames = 0;
    unsigned long long version = 0;
    bool ended = false;
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos)
            stop = text.size();
        std::string line = text.substr(start, stop - start);
        start = stop + 1;
        // Dropped before the checksum sees the line, so a file whose line ends were turned into CR
        // LF still matches.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> words = Words(line);
        const std::string where = "line " + std::to_string(number) + ": ";

        if (ended) {
            // Words drops comments, so the '#' needs its own search; text here lies behind the
            // checksum and would go unnoticed.
            if (!words.empty() || line.find('#') != std::string::npos)
                return Refuse(recording, error, where + "text after the end line");
            continue;
        }
        if (number == 1) {
            if (words.empty() || words[0] != kMagic)
                return Refuse(recording, error, "not a norvex recording (it does not start with \"norvex-recording\")");
            if (words.size() != 2 || !ReadNumber(words[1], 0xFFFFFFFFull, version))
                return Refuse(recording, error,
                              "line 1: a bad header (expected \"norvex-recording " +
                                  std::to_string(kRecordingVersion) + "\")");
            if (version < static_cast<unsigned>(kOldestRecordingVersion) || version > kRecordingVersion)
                return Refuse(recording, error,
                              "a recording of format version " + words[1] + "; this game plays versions " +
                                  std::to_string(kOldestRecordingVersion) + " to " +
                                  std::to_string(kRecordingVersion));
            checksum.AddLine(line);
            continue;
        }
        if (!words.empty() && words[0] == "end") {
            unsigned long long counted = 0;
            // Exactly 16 hex digits, the width RecordingEndLine writes, which also keeps strtoull
            // below from overflowing. Either letter case is accepted.
            const bool hexSum = words.size() == 3 && words[2].size() == 16 &&
                                std::all_of(words[2].begin(), words[2].end(), [](char c) {
                                    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                                });
            if (!hexSum || !ReadNumber(words[1], static_cast<unsigned long long>(kMaxFrames), counted))
                return Refuse(recording, error, where + "a bad end line (expected \"end FRAMES CHECKSUM\")");
            // Compared before the checksum, so a missing run line is reported with both counts
            // instead of as a mere mismatch.
            if (static_cast<long long>(counted) != frames)
                return Refuse(recording, error,
                              where + "the end line counts " + words[1] + " frames but the lines hold " +
                                  std::to_string(frames));
            if (std::strtoull(words[2].c_str(), nullptr, 16) != checksum.Value())
                return Refuse(recording, error, "checksum mismatch: the recording was changed or damaged");
            ended = true;
            continue;
        }
        // Comes after the end line's branch, as that line holds the sum and cannot be part of it,
        // but before blank and comment lines are skipped.
        checksum.AddLine(line);
        if (words.empty())
            continue;
        if (words[0] == "table") {
            if (version < 2)
                return Refuse(recording, error, where + "a table line in a recording of version 1");
            if (!runs.empty())
                return Refuse(recording, error, where + "a table line after the frames have begun");
            if (recording.table.size() == kMaxRecordedScores)
                return Refuse(recording, error,
                              where + "more than " + std::to_string(kMaxRecordedScores) + " table lines");
            RecordedScore entry;
            std::string why;
            if (!ParseTableLine(words, entry, why))
                return Refuse(recording, error, where + why);
            recording.table.push_back(std::move(entry));
            continue;
        }
        RecordedRun run;
        std::string why;
        if (!ParseRunLine(words, run, why))
            return Refuse(recording, error, where + why);
        // Subtracting avoids overflow in the sum. `frames` never exceeds kMaxFrames, so the right
        // side is never negative: with 5 frames of room left, a run of 5 fits and one of 6 is
        // refused.
        if (run.frames > kMaxFrames - frames)
            return Refuse(recording, error, where + "too many frames");
        frames += run.frames;
        runs.push_back(std::move(run));
    }
    // An empty text never enters the loop and would otherwise be reported as cut short.
    if (text.empty())
        return Refuse(recording, error, "an empty file, not a recording");
    if (!ended)
        return Refuse(recording, error, "no end line: the recording was cut short");
    return true;
}

std::string RecordingHeaderLine()
{
    return std::string(kMagic) + " " + std::to_string(kRecordingVersion);
}

// The inverse of ParseTableLine: score 50 with the name "A B" becomes "table 50 A%20B". An empty
// name adds no third word, which the parser reads back as empty.
std::string RecordingTableLine(const RecordedScore& entry)
{
    std::string line = "table " + std::to_string(entry.score);
    if (!entry.name.empty())
        line += ' ';
    for (char c : entry.name) {
        const auto byte = static_cast<unsigned char>(c);
        if (PlainNameByte(byte)) {
            line += c;
        } else {
            // Room for '%', two digits and the closing null; `byte` is unsigned, so it never needs
            // more than two digits.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            line += escaped;
        }
    }
    return line;
}

std::string RecordingRunLine(const RecordedRun& run)
{
    std::string line = std::to_string(run.frames);
    for (int key : run.keys)
        line += " " + RecordingKeyName(key);
    return line + " @" + std::to_string(run.ms);
}

std::string RecordingEndLine(long long frames, std::uint64_t checksum)
{
    // Sixteen digits and the closing null. The zero padding matters, because ParseRecording
    // refuses a shorter sum.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, checksum);
    return "end " + std::to_string(frames) + " " + hex;
}

// Starts at 1 because code 0 would be written as "vk0", which RecordingKeyCode refuses. The codes
// come out in ascending order.
std::vector<int> KeysDown(const std::array<std::uint8_t, 256>& table)
{
    std::vector<int> keys;
    for (int key = 1; key < static_cast<int>(table.size()); ++key) {
        if (table[static_cast<std::size_t>(key)])
            keys.push_back(key);
    }
    return keys;
}

// Gives names that RecordingKeyCode turns back into the same code for 1 to 255: 37 is "left", 65
// is "a", 112 is "vk112".
std::string RecordingKeyName(int virtualKey)
{
    for (const auto& key : kNamedKeys) {
        if (key.code == virtualKey)
            return key.name;
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return std::string(1, static_cast<char>(virtualKey - 'A' + 'a'));
    return "vk" + std::to_string(virtualKey);
}

// Ignores case and returns -1 for an unknown name. A named key or letter may also be given by
// number, so "left" and "VK37" both give 37.
int RecordingKeyCode(const std::string& name)
{
    const std::string lower = Lower(name);
    for (const auto& key : kNamedKeys) {
        if (lower == key.name)
            return key.code;
    }
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
        return lower[0] - 'a' + 'A';
    unsigned long long code = 0;
    if (lower.compare(0, 2, "vk") == 0 && ReadNumber(lower.substr(2), 255, code) && code > 0)
        return static_cast<int>(code);
    return -1;
}
