// recording_writer.cpp: folds frames into runs and writes them out as they end.
#include "app/recording_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// Folds a stream of frames into recording lines: equal neighbouring frames collect in one pending
// run, which is written when a different frame or the finish ends it. Lines the checksum covers go
// through Put, while the end line goes straight through Write. The calls go Open, AddTable before
// the first frame, AddFrame for each frame, then Finish, which reports any write failure
// remembered on the way.
bool RecordingWriter::Open(const std::string& path, std::string& error)
{
    // Binary: the lines end in LF on every system, as the checksum counts them.
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) {
        error = "cannot write the recording " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    path_ = path;
    pending_ = RecordedRun{};
    frames_ = 0;
    tableDone_ = false;
    checksum_ = RecordingChecksum{};
    failed_ = false;
    Put(RecordingHeaderLine());
    return true;
}

void RecordingWriter::AddTable(const std::vector<RecordedScore>& table)
{
    if (!file_ || tableDone_ || frames_ > 0)
        return;
    tableDone_ = true;
    const std::size_t count = std::min(table.size(), static_cast<std::size_t>(kMaxRecordedScores));
    for (std::size_t i = 0; i < count; ++i) {
        RecordedScore entry = table[i];
        if (entry.name.size() > kMaxRecordedNameBytes)
            entry.name.resize(kMaxRecordedNameBytes);
        Put(RecordingTableLine(entry));
    }
}

void RecordingWriter::AddFrame(std::vector<int> keys, std::uint32_t ms)
{
    if (!file_)
        return;
    // Sorted so that the same keys given in another order still compare equal to the pending run.
    std::sort(keys.begin(), keys.end());
    ++frames_;
    if (pending_.frames > 0 && pending_.ms == ms && pending_.keys == keys) {
        ++pending_.frames;
        return;
    }
    // With no keys held, frames of 30, 30 and 31 ms write "2 @30" at the third frame, which then
    // starts its own run.
    if (pending_.frames > 0)
        Put(RecordingRunLine(pending_));
    pending_.frames = 1;
    pending_.keys = keys;
    pending_.ms = ms;
}

bool RecordingWriter::Finish(std::string& error)
{
    if (!file_)
        return true;
    if (pending_.frames > 0)
        Put(RecordingRunLine(pending_));
    Write(RecordingEndLine(frames_, checksum_.Value()));
    pending_ = RecordedRun{};
    // release() keeps the deleter from closing the file a second time, and calling fclose here
    // lets its result count as a write failure.
    const bool closed = std::fclose(file_.release()) == 0;
    if (failed_ || !closed) {
        error = "the recording " + path_ + " could not be written whole";
        return false;
    }
    return true;
}

void RecordingWriter::Put(const std::string& line)
{
    checksum_.AddLine(line);
    Write(line);
}

void RecordingWriter::Write(const std::string& line)
{
    const std::string text = line + "\n";
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() || std::fflush(file_.get()) != 0)
        failed_ = true;
}
