// highscore_file.h: the highscore table's text file: reading it line by line, and
// replacing it safely when an entry is stored.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/platform.h"

constexpr int kHighscoreEntries = 10;
constexpr int kDataLineBytes = 255;  // 254 characters and the terminator

using DataLine = std::array<char, kDataLineBytes>;

struct HighscoreEntry {
    DataLine name{};  // the first word of its line; empty when the file has none
    std::int32_t score = 0;
};
using HighscoreTable = std::array<HighscoreEntry, kHighscoreEntries>;

// Reads the next line that is neither a comment ("/" first) nor blank into `line`, newline
// included. A line longer than 254 characters comes in 254-character pieces, each one a
// line of its own; CR LF reads as a newline. False at the end of the file (or on a read
// error), with nothing more read.
bool ReadDataLine(std::FILE* file, DataLine& line);

// The table in the file at `path`: ten entries of a name line and a score line each.
// Entries the file lacks, a name line without a word and a score line without a number
// that fits 32 bits read as an empty name and 0. A file that is missing, unreadable or not
// a regular file reads as ten such entries.
void ReadHighscoreTable(const std::string& path, HighscoreTable& table);

// Replaces the file at `path` with the table's twenty lines, all or nothing: the lines go
// to a new file in the same directory, which is synced and renamed over the old one. On
// any failure the old file is left as it was, one line goes to the log (LogLine), and false returns.
bool WriteHighscoreTable(const std::string& path, const HighscoreTable& table);

// The table as a recording keeps it, and back: a recorded table's entries past the tenth
// are dropped, missing ones read as an empty name and 0, and names are cut to 254 bytes.
std::vector<RecordedScore> RecordedTable(const HighscoreTable& table);
HighscoreTable TableFromRecorded(const std::vector<RecordedScore>& recorded);

// Where the table lives: "Data/unit.3ds", or "data/unit.3ds" where only that spelling of
// the data directory exists.
std::string HighscoreFilePath();

// The first position whose score `score` beats, or -1; an equal score goes below.
int FindEntryPosition(const HighscoreTable& table, std::int32_t score);

// Moves the entries from `position` on down one place, dropping the last, and puts
// (name, score) at `position`.
void InsertEntry(HighscoreTable& table, int position, const char* name, std::int32_t score);
