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

constexpr char kMagic[] = "norvex-recording";

// Far beyond any session (a year of frames is 10^9), and far from overflowing the sum.
constexpr long long kMaxFrames = 1000000000000000LL;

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
    if (!AllDigits(text) || text.size() > 19)
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + static_cast<unsigned>(c - '0');
    return value <= max;
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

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
        if (std::find(run.keys.begin(), run.keys.end(), code) != run.keys.end()) {
            why = "key \"" + words[i] + "\" listed twice";
            return false;
        }
        run.keys.push_back(code);
    }
    std::sort(run.keys.begin(), run.keys.end());
    return true;
}

bool Refuse(std::vector<RecordedRun>& runs, std::string& error, const std::string& why)
{
    runs.clear();
    error = why;
    return false;
}

}  // namespace

void RecordingChecksum::AddLine(const std::string& line)
{
    for (char c : line) {
        hash_ ^= static_cast<unsigned char>(c);
        hash_ *= 0x100000001b3ull;
    }
    hash_ ^= static_cast<unsigned char>('\n');
    hash_ *= 0x100000001b3ull;
}

bool LooksLikeRecording(const std::string& text)
{
    const std::vector<std::string> words = Words(text.substr(0, text.find('\n')));
    return !words.empty() && words[0] == kMagic;
}

bool ParseRecording(const std::string& text, std::vector<RecordedRun>& runs, std::string& error)
{
    runs.clear();
    RecordingChecksum checksum;
    long long frames = 0;
    bool ended = false;
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos)
            stop = text.size();
        std::string line = text.substr(start, stop - start);
        start = stop + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> words = Words(line);
        const std::string where = "line " + std::to_string(number) + ": ";

        if (ended) {
            if (!words.empty() || line.find('#') != std::string::npos)
                return Refuse(runs, error, where + "text after the end line");
            continue;
        }
        if (number == 1) {
            if (words.empty() || words[0] != kMagic)
                return Refuse(runs, error, "not a norvex recording (it does not start with \"norvex-recording\")");
            unsigned long long version = 0;
            if (words.size() != 2 || !ReadNumber(words[1], 0xFFFFFFFFull, version))
                return Refuse(runs, error, "line 1: a bad header (expected \"norvex-recording 1\")");
            if (version != kRecordingVersion)
                return Refuse(runs, error,
                              "a recording of format version " + words[1] + "; this game plays version " +
                                  std::to_string(kRecordingVersion) + " only");
            checksum.AddLine(line);
            continue;
        }
        if (!words.empty() && words[0] == "end") {
            unsigned long long counted = 0;
            const bool hexSum = words.size() == 3 && words[2].size() == 16 &&
                                std::all_of(words[2].begin(), words[2].end(), [](char c) {
                                    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                                });
            if (!hexSum || !ReadNumber(words[1], static_cast<unsigned long long>(kMaxFrames), counted))
                return Refuse(runs, error, where + "a bad end line (expected \"end FRAMES CHECKSUM\")");
            if (static_cast<long long>(counted) != frames)
                return Refuse(runs, error,
                              where + "the end line counts " + words[1] + " frames but the lines hold " +
                                  std::to_string(frames));
            if (std::strtoull(words[2].c_str(), nullptr, 16) != checksum.Value())
                return Refuse(runs, error, "checksum mismatch: the recording was changed or damaged");
            ended = true;
            continue;
        }
        checksum.AddLine(line);
        if (words.empty())
            continue;
        RecordedRun run;
        std::string why;
        if (!ParseRunLine(words, run, why))
            return Refuse(runs, error, where + why);
        if (run.frames > kMaxFrames - frames)
            return Refuse(runs, error, where + "too many frames");
        frames += run.frames;
        runs.push_back(std::move(run));
    }
    if (text.empty())
        return Refuse(runs, error, "an empty file, not a recording");
    if (!ended)
        return Refuse(runs, error, "no end line: the recording was cut short");
    return true;
}

std::string RecordingHeaderLine()
{
    return std::string(kMagic) + " " + std::to_string(kRecordingVersion);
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
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, checksum);
    return "end " + std::to_string(frames) + " " + hex;
}

std::vector<int> KeysDown(const std::array<std::uint8_t, 256>& table)
{
    std::vector<int> keys;
    for (int key = 1; key < static_cast<int>(table.size()); ++key) {
        if (table[static_cast<std::size_t>(key)])
            keys.push_back(key);
    }
    return keys;
}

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
