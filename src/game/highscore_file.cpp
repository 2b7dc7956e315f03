// highscore_file.cpp: reading the highscore file every frame and replacing it atomically.
#include "game/highscore_file.h"
#include "game/highscore_home.h"

#include "app/platform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <climits>
#include <cstring>

namespace {

constexpr int kLineChars = kDataLineBytes - 1;

// Reads up to 254 characters, through the first newline, the way a text-mode stream would
// hand them over: CR LF arrives as one newline.
bool ReadLinePiece(std::FILE* file, DataLine& line)
{
    int n = 0;
    while (n < kLineChars) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        line[static_cast<std::size_t>(n++)] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    line[static_cast<std::size_t>(n)] = '\0';
    return n > 0;
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The line's first white-space-delimited word, or an empty name.
void ParseName(const DataLine& line, DataLine& name)
{
    std::size_t i = 0;
    while (line[i] != '\0' && IsSpace(line[i]))
        ++i;
    std::size_t n = 0;
    while (line[i] != '\0' && !IsSpace(line[i]))
        name[n++] = line[i++];
    name[n] = '\0';
}

// A decimal integer after optional white space and sign, as "%d" reads it; 0 when there is
// none or it does not fit 32 bits.
std::int32_t ParseScore(const DataLine& line)
{
    std::size_t i = 0;
    while (line[i] != '\0' && IsSpace(line[i]))
        ++i;
    bool negative = false;
    if (line[i] == '+' || line[i] == '-')
        negative = line[i++] == '-';
    if (!std::isdigit(static_cast<unsigned char>(line[i])))
        return 0;
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT32_MIN) : INT32_MAX;
    for (; std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > limit)
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// A name line must read back as the same name: an empty line would be skipped as blank and
// a leading "/" taken for a comment, shifting every later line, so those get a leading
// space, which the reader skips.
std::string TableLines(const HighscoreTable& table)
{
    std::string text;
    char score[16];
    for (const HighscoreEntry& entry : table) {
        const char* name = entry.name.data();
        if (name[0] == '\0' || name[0] == '/')
            text += ' ';
        text += name;
        text += '\n';
        std::snprintf(score, sizeof score, "%d\n", entry.score);
        text += score;
    }
    return text;
}

}  // namespace

bool ReadDataLine(std::FILE* file, DataLine& line)
{
    for (;;) {
        if (!ReadLinePiece(file, line))
            return false;
        if (line[0] != '/' && line[0] != '\n')
            return true;
    }
}

void ReadHighscoreTable(const std::string& path, HighscoreTable& table)
{
    table = {};
    std::FILE* file = OpenRegularFile(path);
    if (file == nullptr)
        return;
    DataLine line{};
    for (HighscoreEntry& entry : table) {
        if (!ReadDataLine(file, line))
            break;
        ParseName(line, entry.name);
        if (!ReadDataLine(file, line))
            break;
        entry.score = ParseScore(line);
    }
    std::fclose(file);
}

bool WriteHighscoreTable(const std::string& path, const HighscoreTable& table)
{
    std::string failure;
    if (ReplaceFileAtomically(path, TableLines(table), FileContent::Text, failure))
        return true;
    LogLine("norvex: highscores not saved (%s); the old table is kept", failure.c_str());
    return false;
}

// The table shipped beside the models.
static std::string ShippedHighscorePath()
{
    // The models say "Data/" and the table "data/": one directory, whichever spelling a
    // case-sensitive file system has.
    static const char* const kFiles[] = {"Data/unit.3ds", "data/unit.3ds"};
    static const char* const kDirectories[] = {"Data", "data"};
    for (const char* file : kFiles) {
        if (PathExists(file))
            return file;
    }
    for (int i = 0; i < 2; ++i) {
        if (IsDirectory(kDirectories[i]))
            return kFiles[i];
    }
    return kFiles[0];
}

std::string HighscoreFilePath()
{
    return PlayerHighscorePath(ShippedHighscorePath());
}

std::vector<RecordedScore> RecordedTable(const HighscoreTable& table)
{
    std::vector<RecordedScore> recorded;
    for (const HighscoreEntry& entry : table)
        recorded.push_back(RecordedScore{entry.name.data(), entry.score});
    return recorded;
}

HighscoreTable TableFromRecorded(const std::vector<RecordedScore>& recorded)
{
    HighscoreTable table{};
    const std::size_t count = std::min(recorded.size(), table.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = recorded[i].name;
        const std::size_t length = std::min(name.size(), table[i].name.size() - 1);
        std::copy_n(name.begin(), length, table[i].name.begin());
        table[i].score = recorded[i].score;
    }
    return table;
}

int FindEntryPosition(const HighscoreTable& table, std::int32_t score)
{
    for (int i = 0; i < kHighscoreEntries; ++i) {
        if (score > table[static_cast<std::size_t>(i)].score)
            return i;
    }
    return -1;
}

void InsertEntry(HighscoreTable& table, int position, const char* name, std::int32_t score)
{
    if (position < 0 || position >= kHighscoreEntries)
        return;
    for (int i = kHighscoreEntries - 1; i > position; --i)
        table[static_cast<std::size_t>(i)] = table[static_cast<std::size_t>(i - 1)];
    HighscoreEntry& entry = table[static_cast<std::size_t>(position)];
    entry = {};
    std::strncpy(entry.name.data(), name, entry.name.size() - 1);
    entry.score = score;
}
