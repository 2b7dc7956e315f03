// recording_writer.h: a recording written to its file frame by frame as the game runs.
#pragma once

#include "app/recording_format.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class RecordingWriter {
public:
    // Creates (or replaces) the file and writes the header line. False, with a message
    // naming the file, when it cannot be created.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }

    // The table the session starts from, written once and only before the first frame
    // (later calls are ignored). Entries and names beyond what a reader takes are cut.
    void AddTable(const std::vector<RecordedScore>& table);

    // One frame: the keys it read and the milliseconds it measured. A run of
    // identical frames becomes one line, written (and flushed, so a crash loses only the
    // run in progress) when a different frame ends it.
    void AddFrame(std::vector<int> keys, std::uint32_t ms);

    // Writes the last run and the end line and closes the file. False, with a message,
    // when any write failed (the file is then incomplete and will be refused).
    bool Finish(std::string& error);

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    void Put(const std::string& line);    // a line the checksum covers
    void Write(const std::string& line);  // any line, with its LF, flushed

    std::unique_ptr<std::FILE, CloseFile> file_;
    std::string path_;
    RecordedRun pending_;  // frames == 0: none yet
    long long frames_ = 0;
    bool tableDone_ = false;
    RecordingChecksum checksum_;
    bool failed_ = false;
};
